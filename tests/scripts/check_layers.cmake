# The layering of the code, by folder: which part may include which, and
# where SDL may appear at all. Fails naming every include that breaks it.
#   cmake -DROOT=<repository> -P check_layers.cmake
#
# A file's part is its folder: the top folder (rules/, play/, ...), or for
# shell/ and sound/ the folder below it when there is one (shell/desktop/ is a
# host, sound/sdl/ an implementation of the audio library; the files directly
# in shell/ and sound/ belong to the game core). Includes are written from the
# repository root, so an include's part is found the same way. An allowed
# entry is a part, or one header by its path. CONTRIBUTING.md says why the
# layers are what they are.
cmake_minimum_required(VERSION 3.25)

# The game core, in order: each folder includes only the ones before it, never
# SDL, never a host or an audio library implementation. The one exception is
# shell/'s two services to the core below it: host.h (the machine, which every
# host provides) and highscore.h (the best-score file, saved at a game over).
set(allow_assets assets)
set(allow_render render assets shell/host.h)
set(allow_sound sound/bank.h sound/fsound.h assets shell/host.h)
set(allow_rules rules render/screen.h sound/bank.h shell/host.h)
set(allow_play play rules render assets sound/bank.h shell/host.h shell/highscore.h)
set(allow_shell shell rules render play sound assets)
# The implementations of the audio library: the interface and what they
# share, nothing of the game.
set(allow_sound/mix sound/mix sound/fsound.h sound/fsound_output.h)
set(allow_sound/sdl sound/sdl sound/mix sound/fsound.h sound/fsound_output.h)
set(allow_sound/web sound/web sound/mix sound/fsound.h sound/fsound_output.h)
# The hosts, never another host. The desktop and the browser reach the game
# through shell/game.h alone (its entry points and its read-only questions),
# provide shell/host.h and the output's mute (sound/fsound_output.h), and know
# the picture's geometry (render/screen.h). What they do alike (the about box,
# the bar, the keyboard cursor, the screen's layout) is shell/ui, which has
# the hosts' rights and draws with the game's font and art. The headless
# runner is the one host that reads the game's record (its digests, the
# soak's checks, the autoplayer): it may include the whole core. The desktop
# keeps its settings file with the best score's safe save (shell/safe_save.h).
# The browser fetches the recordings after its first frame and writes them
# where the embedded sounds lie (assets/sounds.h).
set(tindara_core_parts shell rules render play sound assets)
set(tindara_host_view shell/game.h shell/host.h sound/fsound_output.h render/screen.h)
set(allow_shell/ui shell/ui render assets shell/game.h)
# Replays: what every host records and plays, through the game's door and the
# machine's, kept with the best score's safe save.
set(allow_shell/replay shell/replay shell/game.h shell/host.h shell/safe_save.h)
set(allow_shell/desktop shell/desktop shell/ui shell/replay ${tindara_host_view} assets/icon.h shell/safe_save.h)
set(allow_shell/headless shell/headless shell/replay ${tindara_core_parts} tools/png/png_write.h)
set(allow_shell/web shell/web shell/ui shell/replay ${tindara_host_view} assets/sounds.h)

# The only folders that may include an SDL header.
set(sdl_parts shell/desktop sound/sdl)

function(part_of path out)
  string(REGEX MATCH "^(shell|sound)/[^/]+/" sub "${path}")
  if(sub)
    string(REGEX REPLACE "/$" "" part "${sub}")
  else()
    string(REGEX MATCH "^[^/]+" part "${path}")
  endif()
  set(${out} ${part} PARENT_SCOPE)
endfunction()

set(bad "")
set(checked 0)
file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/assets/*.h ${ROOT}/assets/*.cpp ${ROOT}/rules/*.h ${ROOT}/rules/*.cpp
     ${ROOT}/render/*.h ${ROOT}/render/*.cpp ${ROOT}/play/*.h ${ROOT}/play/*.cpp
     ${ROOT}/sound/*.h ${ROOT}/sound/*.cpp ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp)
foreach(file ${files})
  part_of(${file} part)
  if(NOT DEFINED allow_${part})
    list(APPEND bad "${file}: no layering rule for the folder ${part}/ (add one to ${CMAKE_CURRENT_LIST_FILE})")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" target "${line}")
    if(target MATCHES "^(SDL2/)?SDL")
      if(NOT part IN_LIST sdl_parts)
        string(REPLACE ";" ", " where "${sdl_parts}")
        list(APPEND bad "${file}: includes ${target}, but SDL belongs to ${where} only")
      endif()
      continue()
    endif()
    if(line MATCHES "<" OR NOT target MATCHES "/")
      continue()  # the standard library and the platform
    endif()
    part_of(${target} targetPart)
    if(NOT targetPart IN_LIST allow_${part} AND NOT target IN_LIST allow_${part})
      string(REPLACE ";" ", " allowed "${allow_${part}}")
      list(APPEND bad "${file}: includes ${target}, but ${part}/ may include only ${allowed}")
    endif()
  endforeach()
endforeach()

if(checked LESS 50)
  list(APPEND bad "only ${checked} files checked under ${ROOT}: is ROOT right?")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "The layering is broken:\n  ${text}")
endif()
message(STATUS "${checked} files keep to the layering")
