// The browser half of the audio library (fsound_web.cpp): the audio context,
// its output node, the two clocks, and the first gesture, which lets the page
// play sound. Linked with --js-library by the target tindara_fsound_web.
//
// The output is an AudioWorklet: it runs on the audio thread, so a busy main
// thread cannot starve it of what it already holds. Where the page has no
// worklet (not a secure context, or its module fails to load) a
// ScriptProcessorNode serves instead, from the main thread. Both play from a
// queue of stretches placed on the context's frame line: a newer stretch
// replaces what the queue held from its first frame on, parts of a stretch
// that arrive too late are dropped, and a gap plays as silence, so what is
// heard stays on the frames the mix was made for.
//
// For tests and the page: tindaraAudio (on the module and globally) tells the
// context's state, the output in use, and a peak meter of what was played.
mergeInto(LibraryManager.library, {
  $FsoundWeb: {
    ctx: null,
    node: null,
    kind: 'none',      // 'worklet', 'script-processor' or 'none'
    ready: false,      // the node plays what is posted
    silent: false,     // no audio context could be made: time is kept, nothing heard
    silentRate: 44100,
    queue: null,       // the script processor's stretches; the worklet keeps its own
    nextFrame: 0,      // script processor: first context frame not yet asked for
    pumpAsked: false,
    gesture: null,
    generation: 0,     // moves on at every start and stop, so an old context's promises do nothing
    meter: {peak: 0, sounded: 0},
    lag: 0,            // frames the worklet runs past the clock the stretches are made at
    gestureEvents: ['pointerdown', 'mousedown', 'keydown', 'touchend'],

    // Stretches of interleaved stereo frames, ordered and never overlapping.
    queuePush: function(queue, start, data) {
      var chunks = queue.chunks;
      while (chunks.length && chunks[chunks.length - 1].start >= start) chunks.pop();
      if (chunks.length && chunks[chunks.length - 1].end > start) chunks[chunks.length - 1].end = start;
      chunks.push({start: start, end: start + (data.length >> 1), data: data});
    },

    // Fills left and right (either may be missing) from context frame frame0
    // on, and adds the block's peak and sounding frames to meter.
    queueRender: function(queue, frame0, left, right, meter) {
      var chunks = queue.chunks;
      var n = left ? left.length : right.length;
      while (chunks.length && chunks[0].end <= frame0) chunks.shift();
      var k = 0, peak = 0, sounded = 0;
      for (var i = 0; i < n; i++) {
        var f = frame0 + i;
        while (k < chunks.length && chunks[k].end <= f) k++;
        var l = 0, r = 0;
        if (k < chunks.length && chunks[k].start <= f) {
          var at = (f - chunks[k].start) * 2;
          l = chunks[k].data[at];
          r = chunks[k].data[at + 1];
        }
        if (left) left[i] = l;
        if (right) right[i] = r;
        var a = Math.max(Math.abs(l), Math.abs(r));
        if (a > peak) peak = a;
        if (a > 0) sounded++;
      }
      if (peak > meter.peak) meter.peak = peak;
      meter.sounded += sounded;
    },

    workletSource: function() {
      return 'var queuePush = ' + FsoundWeb.queuePush + ';\n' +
        'var queueRender = ' + FsoundWeb.queueRender + ';\n' +
        'class TindaraOutput extends AudioWorkletProcessor {\n' +
        '  constructor() {\n' +
        '    super();\n' +
        '    this.queue = {chunks: []};\n' +
        '    this.meter = {peak: 0, sounded: 0};\n' +
        '    this.ticks = 0;\n' +
        '    this.lag = 0;\n' +
        '    this.port.onmessage = (e) => {\n' +
        '      this.lag = Math.max(this.lag, currentFrame - e.data.clock);\n' +
        '      queuePush(this.queue, e.data.at, e.data.data);\n' +
        '    };\n' +
        '  }\n' +
        '  process(inputs, outputs) {\n' +
        '    var out = outputs[0];\n' +
        '    queueRender(this.queue, currentFrame, out[0], out[1], this.meter);\n' +
        // Every second quantum the main thread hears the clock and mixes on.
        '    if (++this.ticks >= 2) {\n' +
        '      this.ticks = 0;\n' +
        '      this.port.postMessage({peak: this.meter.peak, sounded: this.meter.sounded, lag: this.lag});\n' +
        '      this.lag = 0;\n' +
        '      this.meter.peak = 0;\n' +
        '      this.meter.sounded = 0;\n' +
        '    }\n' +
        '    return true;\n' +
        '  }\n' +
        '}\n' +
        "registerProcessor('tindara-output', TindaraOutput);\n";
    },

    pump: function() {
      if (FsoundWeb.ctx) _FsoundWebPump();
    },

    askPump: function() {
      if (FsoundWeb.pumpAsked) return;
      FsoundWeb.pumpAsked = true;
      Promise.resolve().then(function() {
        FsoundWeb.pumpAsked = false;
        FsoundWeb.pump();
      });
    },

    takeMeter: function(m) {
      if (m.peak > FsoundWeb.meter.peak) FsoundWeb.meter.peak = m.peak;
      FsoundWeb.meter.sounded += m.sounded;
      // The most of late, forgotten slowly (a second forgets about 340
      // frames), so that one stall does not keep the margin wide for good.
      FsoundWeb.lag = Math.max(m.lag, FsoundWeb.lag - 2);
    },

    // The first gesture (and any later one, after the browser suspended the
    // context) resumes it.
    listen: function(on) {
      var W = FsoundWeb;
      if (typeof addEventListener != 'function') return;
      if (on && !W.gesture) {
        W.gesture = function() {
          var c = W.ctx;
          if (c && c.state !== 'running' && c.state !== 'closed') {
            var p = c.resume();
            if (p && p.catch) p.catch(function() {});
          }
        };
        W.gestureEvents.forEach(function(e) { addEventListener(e, W.gesture, true); });
      } else if (!on && W.gesture) {
        W.gestureEvents.forEach(function(e) { removeEventListener(e, W.gesture, true); });
        W.gesture = null;
      }
    },

    useWorklet: function(ctx, generation) {
      var W = FsoundWeb;
      var url = URL.createObjectURL(new Blob([W.workletSource()], {type: 'application/javascript'}));
      ctx.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        if (generation !== W.generation) return;
        var node = new AudioWorkletNode(ctx, 'tindara-output',
                                        {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
        node.port.onmessage = function(e) {
          W.takeMeter(e.data);
          W.pump();
        };
        node.connect(ctx.destination);
        W.node = node;
        W.kind = 'worklet';
        W.ready = true;
        W.askPump();
      }).catch(function() {
        URL.revokeObjectURL(url);
        if (generation === W.generation) W.useScriptProcessor(ctx);
      });
    },

    useScriptProcessor: function(ctx) {
      var W = FsoundWeb;
      var node;
      try {
        node = ctx.createScriptProcessor(1024, 0, 2);
      } catch (e) {
        return;  // no output: the mix keeps time unheard
      }
      W.queue = {chunks: []};
      W.nextFrame = Math.round(ctx.currentTime * ctx.sampleRate);
      node.onaudioprocess = function(e) {
        var out = e.outputBuffer;
        var frame0 = Math.round(e.playbackTime * ctx.sampleRate);
        // This buffer can still take what changed since the last one.
        W.nextFrame = frame0;
        W.pump();
        W.queueRender(W.queue, frame0, out.getChannelData(0), out.getChannelData(1), W.meter);
        W.nextFrame = frame0 + out.length;
      };
      node.connect(ctx.destination);
      W.node = node;
      W.kind = 'script-processor';
      W.ready = true;
      W.askPump();
    },

    publish: function() {
      var W = FsoundWeb;
      var api = {
        state: function() { return W.ctx ? W.ctx.state : 'closed'; },
        output: function() { return W.kind; },
        rate: function() { return W.ctx ? W.ctx.sampleRate : 0; },
        // The highest sample magnitude (0..1) played since the last call.
        takePeak: function() { var p = W.meter.peak; W.meter.peak = 0; return p; },
        // Frames played that were not silence, since the start.
        soundedFrames: function() { return W.meter.sounded; },
        // How far the audio thread runs past the clock the main thread reads,
        // by the time a stretch made then reaches it (lately, at most); the
        // library keeps its margin beyond this.
        lagFrames: function() { return W.lag; }
      };
      Module['tindaraAudio'] = api;
      if (typeof globalThis != 'undefined') globalThis['tindaraAudio'] = api;
    }
  },

  fsound_web_start__deps: ['$FsoundWeb'],
  fsound_web_start: function() {
    var W = FsoundWeb;
    var AC = typeof AudioContext != 'undefined' ? AudioContext :
             typeof webkitAudioContext != 'undefined' ? webkitAudioContext : null;
    var ctx = null;
    if (AC) {
      try {
        ctx = new AC({latencyHint: 'interactive'});
      } catch (e) {
        ctx = null;
      }
    }
    if (!ctx) {
      // No sound at all: the game plays on in silence, as the desktop does
      // on its silent driver, its sounds keeping time on the wall clock.
      W.generation++;
      W.ctx = null;
      W.silent = true;
      W.kind = 'none';
      W.ready = false;
      W.publish();
      return W.silentRate;
    }
    W.silent = false;
    W.generation++;
    W.ctx = ctx;
    W.node = null;
    W.kind = 'none';
    W.ready = false;
    W.meter = {peak: 0, sounded: 0};
    W.lag = 0;
    ctx.onstatechange = function() { W.askPump(); };
    W.listen(true);
    if (ctx.audioWorklet && typeof AudioWorkletNode != 'undefined') {
      W.useWorklet(ctx, W.generation);
    } else {
      W.useScriptProcessor(ctx);
    }
    W.publish();
    return ctx.sampleRate | 0;
  },

  fsound_web_stop__deps: ['$FsoundWeb'],
  fsound_web_stop: function() {
    var W = FsoundWeb;
    W.generation++;
    W.listen(false);
    if (W.node) {
      if (W.node.port) W.node.port.onmessage = null;
      W.node.onaudioprocess = null;
      try { W.node.disconnect(); } catch (e) {}
    }
    if (W.ctx) {
      W.ctx.onstatechange = null;
      try {
        var p = W.ctx.close();
        if (p && p.catch) p.catch(function() {});
      } catch (e) {}
    }
    W.ctx = null;
    W.silent = false;
    W.node = null;
    W.kind = 'none';
    W.ready = false;
    W.queue = null;
  },

  fsound_web_clock__deps: ['$FsoundWeb'],
  fsound_web_clock: function(readings) {
    var W = FsoundWeb;
    var ctx = W.ctx;
    if (!ctx) {
      if (!W.silent) return 0;
      var wall = typeof performance != 'undefined' ? performance.now() : Date.now();
      HEAPF64[readings >> 3] = 0;
      HEAPF64[(readings >> 3) + 1] = wall * W.silentRate / 1000;
      HEAPF64[(readings >> 3) + 2] = 0;
      return 0;
    }
    var rate = ctx.sampleRate;
    var running = ctx.state === 'running';
    var now = typeof performance != 'undefined' ? performance.now() : Date.now();
    HEAPF64[readings >> 3] = W.kind === 'script-processor' ? W.nextFrame : ctx.currentTime * rate;
    HEAPF64[(readings >> 3) + 1] = now * rate / 1000;
    HEAPF64[(readings >> 3) + 2] = W.lag;
    return (running ? 1 : 0) | (running && W.ready ? 2 : 0);
  },

  fsound_web_post__deps: ['$FsoundWeb'],
  fsound_web_post: function(frames, count, at, clock) {
    var W = FsoundWeb;
    if (!W.ready) return;
    var data = new Float32Array(count * 2);
    var from = frames >> 1;
    for (var i = 0; i < count * 2; i++) data[i] = HEAP16[from + i] / 32768;
    var start = Math.round(at);
    if (W.kind === 'worklet') {
      W.node.port.postMessage({at: start, clock: clock, data: data}, [data.buffer]);
    } else {
      W.queuePush(W.queue, start, data);
    }
  },

  fsound_web_request_pump__deps: ['$FsoundWeb'],
  fsound_web_request_pump: function() {
    FsoundWeb.askPump();
  }
});
