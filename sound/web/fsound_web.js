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
// A context the browser stops (a phone call, the page hidden, iOS leaving it
// "interrupted") is resumed when the page is shown again, gains the focus or
// is touched; one that will not resume is replaced by a new one, and the
// sounds keep time on the wall clock in between, as before the first
// gesture.
//
// The C++ half converts its sounds in slices when the page is idle
// (requestIdleCallback, or short timeouts where there is none).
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
    // On the window: the page back from the background cache, the focus.
    returnEvents: ['pageshow', 'focus'],
    rate: 0,           // the rate the library mixes at: the first context's
    epoch: 0,          // moves on when a new context replaces one that would not resume
    everRan: false,    // this context has played: not running now means it was stopped
    reviving: null,    // the check after a resume, while one is pending
    converting: false, // idle-time conversion asked for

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
    // context) resumes it; so does the page coming back.
    listen: function(on) {
      var W = FsoundWeb;
      if (typeof addEventListener != 'function') return;
      var doc = typeof document != 'undefined' && document.addEventListener ? document : null;
      if (on && !W.gesture) {
        W.gesture = function() { W.revive(); };
        W.gestureEvents.concat(W.returnEvents).forEach(function(e) { addEventListener(e, W.gesture, true); });
        if (doc) doc.addEventListener('visibilitychange', W.gesture, true);
      } else if (!on && W.gesture) {
        W.gestureEvents.concat(W.returnEvents).forEach(function(e) { removeEventListener(e, W.gesture, true); });
        if (doc) doc.removeEventListener('visibilitychange', W.gesture, true);
        W.gesture = null;
      }
    },

    hidden: function() {
      return typeof document != 'undefined' && document.visibilityState === 'hidden';
    },

    // Resumes a context that is not running while the page is shown. One
    // that has played before and refuses (or is still not running a moment
    // later) is replaced; one that never ran waits for the first gesture.
    revive: function() {
      var W = FsoundWeb;
      var c = W.ctx;
      if (!c || c.state === 'running' || c.state === 'closed' || W.hidden()) return;
      var generation = W.generation;
      var replace = function() {
        if (generation === W.generation && W.ctx === c && c.state !== 'running' && W.everRan) W.replace();
      };
      var p;
      try {
        p = c.resume();
      } catch (e) {
        replace();
        return;
      }
      if (p && p.then) p.then(function() {}, replace);
      if (W.everRan && !W.reviving && typeof setTimeout == 'function') {
        W.reviving = setTimeout(function() {
          W.reviving = null;
          replace();
        }, 1500);
      }
    },

    // A new context, output and all, in place of one that will not resume.
    replace: function() {
      var W = FsoundWeb;
      W.closeContext();
      W.epoch++;
      if (!W.makeContext(W.rate)) {
        // No new one: silent from here on, time kept on the wall clock.
        W.silent = true;
        W.kind = 'none';
        W.ready = false;
      }
      W.publish();
      W.askPump();
    },

    // Idle-time conversion: slices until the C++ half has nothing left, or
    // waits while what is left plays.
    convertSoon: function() {
      var W = FsoundWeb;
      if (W.converting || typeof setTimeout != 'function') return;
      W.converting = true;
      var slice = 4096;
      var step = function(deadline) {
        var left = 0, before = -1;
        var until = (typeof performance != 'undefined' ? performance.now() : Date.now()) + 4;
        for (;;) {
          left = _FsoundWebConvert(slice);
          if (left === 0 || left === before) break;
          before = left;
          var now = typeof performance != 'undefined' ? performance.now() : Date.now();
          if (deadline ? deadline.timeRemaining() < 2 : now >= until) break;
        }
        W.converting = false;
        if (left === 0) return;
        if (left === before) {
          // What is left plays now: try again when it may have ended.
          W.converting = true;
          setTimeout(function() { W.converting = false; W.convertSoon(); }, 100);
        } else {
          W.convertSoon();
        }
      };
      if (typeof requestIdleCallback == 'function') requestIdleCallback(step, {timeout: 500});
      else setTimeout(function() { step(null); }, 0);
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

    // Making and closing a context, for the start and for a replacement (at
    // the rate the sounds were converted for, where the browser lets it be set).
    makeContext: function(rate) {
      var W = FsoundWeb;
      var AC = typeof AudioContext != 'undefined' ? AudioContext :
               typeof webkitAudioContext != 'undefined' ? webkitAudioContext : null;
      var ctx = null;
      if (AC) {
        var tries = rate ? [{latencyHint: 'interactive', sampleRate: rate}, {latencyHint: 'interactive'}]
                         : [{latencyHint: 'interactive'}];
        for (var i = 0; i < tries.length && !ctx; i++) {
          try {
            ctx = new AC(tries[i]);
          } catch (e) {
            ctx = null;
          }
        }
      }
      if (!ctx) return false;
      W.silent = false;
      W.generation++;
      W.ctx = ctx;
      W.node = null;
      W.kind = 'none';
      W.ready = false;
      W.meter = {peak: 0, sounded: 0};
      W.lag = 0;
      W.everRan = ctx.state === 'running';
      ctx.onstatechange = function() {
        if (ctx.state === 'running') W.everRan = true;
        W.askPump();
      };
      if (ctx.audioWorklet && typeof AudioWorkletNode != 'undefined') {
        W.useWorklet(ctx, W.generation);
      } else {
        W.useScriptProcessor(ctx);
      }
      return true;
    },

    closeContext: function() {
      var W = FsoundWeb;
      W.generation++;
      if (W.reviving) {
        clearTimeout(W.reviving);
        W.reviving = null;
      }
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
      W.node = null;
      W.kind = 'none';
      W.ready = false;
      W.queue = null;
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
        lagFrames: function() { return W.lag; },
        // Frames of the opened sounds still to be converted.
        framesToConvert: function() { return _FsoundWebConvert(0); }
      };
      Module['tindaraAudio'] = api;
      if (typeof globalThis != 'undefined') globalThis['tindaraAudio'] = api;
    }
  },

  fsound_web_start__deps: ['$FsoundWeb'],
  fsound_web_start: function() {
    var W = FsoundWeb;
    W.epoch = 0;
    if (!W.makeContext(0)) {
      // No sound at all: the game plays on in silence, as the desktop does
      // on its silent driver, its sounds keeping time on the wall clock.
      W.generation++;
      W.ctx = null;
      W.silent = true;
      W.kind = 'none';
      W.ready = false;
      W.rate = W.silentRate;
      W.publish();
      return W.silentRate;
    }
    W.rate = W.ctx.sampleRate | 0;
    W.listen(true);
    W.publish();
    return W.rate;
  },

  fsound_web_stop__deps: ['$FsoundWeb'],
  fsound_web_stop: function() {
    var W = FsoundWeb;
    W.listen(false);
    W.closeContext();
    W.silent = false;
  },

  fsound_web_clock__deps: ['$FsoundWeb'],
  fsound_web_clock: function(readings) {
    var W = FsoundWeb;
    var ctx = W.ctx;
    HEAPF64[(readings >> 3) + 3] = W.epoch;
    if (!ctx) {
      if (!W.silent) return 0;
      var wall = typeof performance != 'undefined' ? performance.now() : Date.now();
      HEAPF64[readings >> 3] = 0;
      HEAPF64[(readings >> 3) + 1] = wall * (W.rate || W.silentRate) / 1000;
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
  },

  fsound_web_request_convert__deps: ['$FsoundWeb'],
  fsound_web_request_convert: function() {
    FsoundWeb.convertSoon();
  }
});
