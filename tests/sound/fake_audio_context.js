// A stand-in for the browser's WebAudio, for the audio library's tests under
// node (linked with --pre-js): an AudioContext whose clock moves only when a
// test renders and that a test can interrupt or keep from resuming, an AudioWorklet that runs the library's own processor source
// on this thread, a ScriptProcessorNode, a wall clock the test sets, and the
// page's gesture events. Everything happens at once, in order: no promise
// needs the event loop.
var FakeAudio = (function() {
  var F = {};
  var saved = {};

  function settled(ok) {
    return {
      then: function(onDone, onFailed) {
        var error = ok ? null : new Error('refused');
        if (ok) {
          try { onDone(); } catch (e) { error = e; }
        } else if (onFailed) {
          onFailed(error);
          error = null;
        }
        return {catch: function(onError) { if (error) onError(error); }};
      }
    };
  }

  function Context(options) {
    F.constructed++;
    if (F.failConstruct) throw new Error('no audio for this page');
    this.sampleRate = F.rate;
    this.state = F.startState;
    this.currentTime = 0;
    this.frame = 0;
    this.destination = {};
    this.onstatechange = null;
    this.latencyHint = options && options.latencyHint;
    var ctx = this;
    if (F.worklet) {
      this.audioWorklet = {
        addModule: function(url) {
          if (F.workletFails) return settled(false);
          var scope = {
            AudioWorkletProcessor: function() { this.port = F.processorPort; },
            registerProcessor: function(name, cls) { F.registered[name] = cls; },
          };
          Object.defineProperty(scope, 'currentFrame', {get: function() { return ctx.frame; }});
          new Function('scope', 'with (scope) {' + F.sources[url] + '}')(scope);
          return settled(true);
        }
      };
    }
    F.ctx = this;
  }
  Context.prototype.resume = function() {
    F.resumes++;
    if (F.resumeFails) return settled(false);
    this.state = 'running';
    if (this.onstatechange) this.onstatechange();
    return settled(true);
  };
  // The browser stopping the context (a phone call: iOS says "interrupted").
  F.interrupt = function() {
    F.ctx.state = 'interrupted';
    if (F.ctx.onstatechange) F.ctx.onstatechange();
  };
  Context.prototype.close = function() {
    this.state = 'closed';
    F.closed++;
    return settled(true);
  };
  Context.prototype.createScriptProcessor = function(size, inputs, outputs) {
    var node = {bufferSize: size, outputs: outputs, onaudioprocess: null,
                connect: function() {}, disconnect: function() {}};
    F.scriptNode = node;
    return node;
  };

  function WorkletNode(ctx, name, options) {
    var outbox = F.outbox;
    F.processorPort = {postMessage: function(m) { outbox.push(m); }, onmessage: null};
    F.processor = new F.registered[name]();
    F.channels = options.outputChannelCount[0];
    var processor = F.processor;
    // With bursts, what the main thread posts waits for the end of the next
    // burst, as a real audio thread already rendering one reads it after.
    this.port = {
      postMessage: function(m) {
        F.posted++;
        if (F.burst > 1) F.inbox.push(m); else processor.port.onmessage({data: m});
      },
      onmessage: null
    };
    this.connect = function() {};
    this.disconnect = function() {};
    F.workletNode = this;
  }

  F.reset = function() {
    F.rate = 48000;
    F.startState = 'running';
    F.worklet = true;
    F.workletFails = false;
    F.failConstruct = false;
    F.constructed = 0;
    F.resumes = 0;
    F.resumeFails = false;
    F.closed = 0;
    F.posted = 0;
    F.ctx = null;
    F.processor = null;
    F.workletNode = null;
    F.scriptNode = null;
    F.registered = {};
    F.sources = {};
    F.outbox = [];
    F.inbox = [];
    F.burst = 1;
    F.played = [];
    F.wallMs = 1000;
    F.listeners = {};
  };

  F.install = function() {
    var names = ['AudioContext', 'AudioWorkletNode', 'Blob', 'addEventListener', 'removeEventListener',
                 'performance'];
    names.forEach(function(n) { saved[n] = Object.getOwnPropertyDescriptor(globalThis, n); });
    saved.createObjectURL = URL.createObjectURL;
    saved.revokeObjectURL = URL.revokeObjectURL;
    var set = function(n, v) {
      Object.defineProperty(globalThis, n, {value: v, configurable: true, writable: true});
    };
    set('AudioContext', Context);
    if (F.worklet) set('AudioWorkletNode', WorkletNode); else delete globalThis.AudioWorkletNode;
    set('Blob', function(parts) { this.text = parts.join(''); });
    var made = 0;
    URL.createObjectURL = function(blob) {
      var url = 'blob:tindara-test-' + (++made);
      F.sources[url] = blob.text;
      return url;
    };
    URL.revokeObjectURL = function(url) { delete F.sources[url]; };
    set('addEventListener', function(type, f) { (F.listeners[type] = F.listeners[type] || []).push(f); });
    set('removeEventListener', function(type, f) {
      F.listeners[type] = (F.listeners[type] || []).filter(function(g) { return g !== f; });
    });
    set('performance', {now: function() { return F.wallMs; }});
  };

  F.uninstall = function() {
    Object.keys(saved).forEach(function(n) {
      if (n === 'createObjectURL' || n === 'revokeObjectURL') return;
      if (saved[n]) Object.defineProperty(globalThis, n, saved[n]); else delete globalThis[n];
    });
    URL.createObjectURL = saved.createObjectURL;
    URL.revokeObjectURL = saved.revokeObjectURL;
    saved = {};
  };

  F.gesture = function(type) {
    (F.listeners[type] || []).forEach(function(f) { f({type: type}); });
  };

  F.listenerCount = function() {
    return Object.keys(F.listeners).reduce(function(n, k) { return n + F.listeners[k].length; }, 0);
  };

  // The audio thread playing `frames` frames (whole blocks, or bursts of
  // F.burst worklet quanta), and the main thread hearing of it afterwards;
  // the wall clock runs along.
  F.render = function(frames) {
    var ctx = F.ctx;
    if (!ctx || ctx.state !== 'running') return;
    var block = F.scriptNode ? F.scriptNode.bufferSize : 128;
    for (var done = 0; done < frames; done += block) {
      var left = new Float32Array(block), right = new Float32Array(block);
      if (F.scriptNode) {
        var buffers = [left, right];
        F.scriptNode.onaudioprocess({
          playbackTime: ctx.frame / ctx.sampleRate,
          outputBuffer: {length: block, getChannelData: function(i) { return buffers[i]; }}
        });
      } else if (F.processor) {
        F.processor.process([], [[left, right]]);
      }
      for (var i = 0; i < block; i++) F.played.push(left[i], right[i]);
      ctx.frame += block;
      F.wallMs += block * 1000 / ctx.sampleRate;
      // What the main thread posted reaches the worklet after the burst it
      // came during; the main thread sees the clock and the messages then.
      if (F.burst > 1 && (ctx.frame / block) % F.burst !== 0) continue;
      if (F.processor) {
        F.inbox.splice(0).forEach(function(m) { F.processor.port.onmessage({data: m}); });
      }
      ctx.currentTime = ctx.frame / ctx.sampleRate;
      var messages = F.outbox.splice(0);
      messages.forEach(function(m) {
        if (F.workletNode && F.workletNode.port.onmessage) F.workletNode.port.onmessage({data: m});
      });
    }
  };

  F.reset();
  return F;
})();
