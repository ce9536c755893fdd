# The sound tools. The synthesiser is run by hand to remake assets/sounds/
# (see assets/sounds/README.md); the embedder runs at every build.
add_executable(tindara_soundgen
  soundgen/main.cpp soundgen/dsp.cpp soundgen/master.cpp soundgen/riff.cpp
  soundgen/effects.cpp soundgen/stings.cpp soundgen/tunes.cpp)

add_executable(tindara_embedfile embedfile/embedfile.cpp)
