// SPDX-License-Identifier: MIT
// One run's side of the web front end (linked with --pre-js into the page
// build; host/web/page.cpp calls it): the canvas the screen is drawn into,
// at a whole scale and 4:3 for EGA and Hercules as the window shows them;
// the queue of input events: keys by their position (KeyboardEvent.code) as
// the SDL2 window's PC scan codes (set 1) with the BIOS shift flags, the
// mouse in screen pixels, the wheel in notches, the input method's
// composition and committed text; and the idle wait that any of them ends.
// What lasts beyond a run (documents, settings, print jobs) is the page's
// (host/web/shell.js), handed in as Module.ytShell.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var shell = Module['ytShell'];
  if (shell) shell.prepare(FS, ENV);
  ENV['YT_VIDEO'] = 'window';
});
Module['ytPage'] = (function () {
  // code: [scan code, 1 for a grey key of the enhanced keyboard]
  var KEYS = {
    Escape: [0x01, 0], Digit1: [0x02, 0], Digit2: [0x03, 0], Digit3: [0x04, 0], Digit4: [0x05, 0],
    Digit5: [0x06, 0], Digit6: [0x07, 0], Digit7: [0x08, 0], Digit8: [0x09, 0], Digit9: [0x0A, 0],
    Digit0: [0x0B, 0], Minus: [0x0C, 0], Equal: [0x0D, 0], Backspace: [0x0E, 0], Tab: [0x0F, 0],
    KeyQ: [0x10, 0], KeyW: [0x11, 0], KeyE: [0x12, 0], KeyR: [0x13, 0], KeyT: [0x14, 0],
    KeyY: [0x15, 0], KeyU: [0x16, 0], KeyI: [0x17, 0], KeyO: [0x18, 0], KeyP: [0x19, 0],
    BracketLeft: [0x1A, 0], BracketRight: [0x1B, 0], Enter: [0x1C, 0],
    KeyA: [0x1E, 0], KeyS: [0x1F, 0], KeyD: [0x20, 0], KeyF: [0x21, 0], KeyG: [0x22, 0],
    KeyH: [0x23, 0], KeyJ: [0x24, 0], KeyK: [0x25, 0], KeyL: [0x26, 0], Semicolon: [0x27, 0],
    Quote: [0x28, 0], Backquote: [0x29, 0], Backslash: [0x2B, 0],
    KeyZ: [0x2C, 0], KeyX: [0x2D, 0], KeyC: [0x2E, 0], KeyV: [0x2F, 0], KeyB: [0x30, 0],
    KeyN: [0x31, 0], KeyM: [0x32, 0], Comma: [0x33, 0], Period: [0x34, 0], Slash: [0x35, 0],
    NumpadMultiply: [0x37, 0], Space: [0x39, 0],
    F1: [0x3B, 0], F2: [0x3C, 0], F3: [0x3D, 0], F4: [0x3E, 0], F5: [0x3F, 0], F6: [0x40, 0],
    F7: [0x41, 0], F8: [0x42, 0], F9: [0x43, 0], F10: [0x44, 0], F11: [0x57, 0], F12: [0x58, 0],
    Numpad7: [0x47, 0], Numpad8: [0x48, 0], Numpad9: [0x49, 0], NumpadSubtract: [0x4A, 0],
    Numpad4: [0x4B, 0], Numpad5: [0x4C, 0], Numpad6: [0x4D, 0], NumpadAdd: [0x4E, 0],
    Numpad1: [0x4F, 0], Numpad2: [0x50, 0], Numpad3: [0x51, 0], Numpad0: [0x52, 0],
    NumpadDecimal: [0x53, 0], IntlBackslash: [0x56, 0],
    KanaMode: [0x70, 0], IntlRo: [0x73, 0], Convert: [0x79, 0], NonConvert: [0x7B, 0], IntlYen: [0x7D, 0],
    NumpadEnter: [0x1C, 1], NumpadDivide: [0x35, 1], Home: [0x47, 1], ArrowUp: [0x48, 1],
    PageUp: [0x49, 1], ArrowLeft: [0x4B, 1], ArrowRight: [0x4D, 1], End: [0x4F, 1],
    ArrowDown: [0x50, 1], PageDown: [0x51, 1], Insert: [0x52, 1], Delete: [0x53, 1]
  };
  var SHIFT_RIGHT = 0x01, SHIFT_LEFT = 0x02, SHIFT_CTRL = 0x04, SHIFT_ALT = 0x08;
  var SHIFT_NUMLOCK = 0x20, SHIFT_CAPSLOCK = 0x40;
  // The event types of host/web/page.cpp.
  var EVENT_KEY = 1, EVENT_MOVE = 2, EVENT_BUTTON_DOWN = 3, EVENT_BUTTON_UP = 4, EVENT_WHEEL = 5;
  var EVENT_COMMIT = 6, EVENT_COMPOSE = 7, EVENT_CLOSE = 8, EVENT_EXPOSE = 9;
  // A wheel notch: what a mouse wheel's step gives in pixels or lines.
  var NOTCH_PIXELS = 100, NOTCH_LINES = 3;

  var events = [];
  var canvas = null, field = null, image = null;
  var view = null, viewImage = null;  // the screen scaled by the program, when no whole scale shows it
  var textInputOn = false, composing = false;
  var wheelRest = 0;
  var waking = null;        // ends the idle wait under way
  var idle = 0, frames = 0;
  var shell = Module['ytShell'] || null;
  var listening = [];       // [target, type, handler] added at the open

  function body(name, value) { document.body.setAttribute('data-' + name, String(value)); }
  function queue(event) {
    events.push(event);
    if (waking) waking();
  }
  function listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    listening.push([target, type, handler, options]);
  }

  function flagsOf(event, grey) {
    var flags = 0;
    if (event.shiftKey) flags |= event.location === 2 ? SHIFT_RIGHT : SHIFT_LEFT;
    if (event.ctrlKey) flags |= SHIFT_CTRL;
    if (event.altKey) flags |= SHIFT_ALT;
    if (event.getModifierState && event.getModifierState('NumLock')) flags |= SHIFT_NUMLOCK;
    if (event.getModifierState && event.getModifierState('CapsLock')) flags |= SHIFT_CAPSLOCK;
    // The BIOS gives grey keys the plain keys' words whatever NumLock or Shift say.
    if (grey) flags &= ~(SHIFT_RIGHT | SHIFT_LEFT | SHIFT_NUMLOCK);
    return flags;
  }
  // While the program takes typed text, a key that gives text (no Ctrl or
  // Alt) comes as that text, from the input field, as in the window.
  function givesText(event) {
    return !event.ctrlKey && !event.altKey && !event.metaKey && event.key && event.key.length === 1;
  }
  // Alt+Enter puts the screen in full screen and back, as in the window.
  function toggleFullscreen() {
    var stage = document.getElementById('stage') || canvas;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }
  function onKey(event) {
    if (event.isComposing || event.keyCode === 229) return;  // the input method's
    var key = KEYS[event.code];
    if (!key) return;
    if (event.code === 'Enter' && event.altKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (textInputOn && givesText(event)) return;
    // F11 and F12 reach the program and stay the browser's too (its full
    // screen, its developer tools); every other key is the program's alone.
    if (event.code !== 'F11' && event.code !== 'F12') event.preventDefault();
    queue([EVENT_KEY, key[0], flagsOf(event, key[1])]);
  }
  // While the program takes typed text the field keeps the focus, so that
  // the input method stays with it.
  function onFieldBlur() {
    if (textInputOn) setTimeout(function () { if (textInputOn && field) field.focus(); }, 0);
  }

  // The screen pixel under a point of the canvas.
  function screenPoint(event) {
    var rect = canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return null;
    return [Math.floor((event.clientX - rect.left) * canvas.width / rect.width),
            Math.floor((event.clientY - rect.top) * canvas.height / rect.height)];
  }
  function buttonBit(button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; }
  function onMove(event) {
    var point = screenPoint(event);
    if (point) queue([EVENT_MOVE, point[0], point[1]]);
  }
  function onButton(event) {
    var bit = buttonBit(event.button);
    if (!bit) return;
    event.preventDefault();
    onMove(event);
    if (event.type === 'mousedown') {
      if (!textInputOn) canvas.focus();
      queue([EVENT_BUTTON_DOWN, bit]);
    } else {
      queue([EVENT_BUTTON_UP, bit]);
    }
  }
  function onWheel(event) {
    event.preventDefault();
    var notch = event.deltaMode === 1 ? NOTCH_LINES : event.deltaMode === 2 ? 1 : NOTCH_PIXELS;
    wheelRest += event.deltaY / notch;
    var notches = wheelRest < 0 ? Math.ceil(wheelRest) : Math.floor(wheelRest);
    if (notches === 0) return;
    wheelRest -= notches;
    queue([EVENT_WHEEL, notches]);
  }

  // The composition's caret or segment, in characters (code points), from
  // the field's selection: the field holds the composition alone.
  function characters(text) { return Array.from(text).length; }
  function compose(text) {
    var start = field.selectionStart, end = field.selectionEnd;
    if (start == null || start > text.length) start = text.length;
    if (end == null || end > text.length) end = start;
    var caret = characters(text.slice(0, start));
    var length = end > start ? characters(text.slice(start, end)) : -1;
    queue([EVENT_COMPOSE, caret, length, text]);
  }
  function commit(text) {
    if (text) queue([EVENT_COMMIT, 0, 0, text]);
    field.value = '';
  }
  function onCompositionStart() { composing = true; }
  function onCompositionUpdate(event) {
    if (textInputOn) compose(event.data || '');
  }
  function onCompositionEnd(event) {
    composing = false;
    if (!textInputOn) {
      field.value = '';
      return;
    }
    queue([EVENT_COMPOSE, -1, -1, '']);
    commit(event.data || '');
  }
  function onInput(event) {
    if (!textInputOn) {
      field.value = '';
      return;
    }
    if (event.isComposing || composing) {
      // The field's selection now stands where the input method put it.
      if (event.inputType === 'insertCompositionText') compose(field.value);
      return;
    }
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText' ||
        event.inputType === 'insertFromPaste') {
      commit(event.data != null ? event.data : field.value);
      return;
    }
    field.value = '';
  }

  // The largest whole scale that fits the page; EGA (350 lines) and
  // Hercules (348) shown 4:3, as on their monitors.
  // The program is told the size, and scales a screen that no whole scale
  // shows (EGA, Hercules) as the window does, into the view over the canvas.
  function fit() {
    var width = canvas.width, height = canvas.height;
    var shown = height < 400 ? Math.round(width * 3 / 4) : height;
    var stage = document.getElementById('stage');
    var room = stage ? stage.getBoundingClientRect() : null;
    var roomWidth = room && room.width > 0 ? room.width : window.innerWidth;
    var roomHeight = Math.max(window.innerHeight - (room ? Math.max(0, room.top) : 0), shown);
    var scale = Math.max(1, Math.floor(Math.min(roomWidth / width, roomHeight / shown)));
    var shownWidth = width * scale, shownHeight = shown * scale;
    canvas.style.width = shownWidth + 'px';
    canvas.style.height = shownHeight + 'px';
    if (view) {
      view.style.width = shownWidth + 'px';
      view.style.height = shownHeight + 'px';
      if (shownHeight % height !== 0 || shownWidth % width !== 0) {
        if (view.width !== shownWidth || view.height !== shownHeight) {
          view.width = shownWidth;
          view.height = shownHeight;
          viewImage = null;
        }
      } else {
        view.style.display = 'none';
      }
    }
    queue([EVENT_EXPOSE, shownWidth, shownHeight]);
  }
  function onResize() {
    if (canvas) fit();
  }

  return {
    open: function (mouse) {
      canvas = Module['canvas'] || document.getElementById('screen');
      field = document.getElementById('ime');
      view = document.getElementById('view');
      if (view) view.style.display = 'none';  // until this run's screen is scaled into it
      canvas.style.cursor = mouse ? 'none' : 'default';  // the program draws its own pointer
      listen(document, 'keydown', onKey);
      listen(canvas, 'mousemove', onMove);
      listen(canvas, 'mousedown', onButton);
      listen(canvas, 'mouseup', onButton);
      listen(canvas, 'contextmenu', function (event) { event.preventDefault(); });
      listen(canvas, 'wheel', onWheel, {passive: false});
      listen(window, 'resize', onResize);
      listen(document, 'fullscreenchange', onResize);
      if (field) {
        listen(field, 'compositionstart', onCompositionStart);
        listen(field, 'compositionupdate', onCompositionUpdate);
        listen(field, 'compositionend', onCompositionEnd);
        listen(field, 'input', onInput);
        listen(field, 'blur', onFieldBlur);
      }
      body('frames', 0);
      body('idle', 0);
      body('text-input', 0);
      body('state', 'running');
      canvas.focus();
    },
    // The next event into fields (and text, UTF-8, NUL-ended): its type, 0 for none.
    takeEvent: function (fields, text, textSize) {
      var event = events.shift();
      if (!event) return 0;
      for (var i = 1; i < 3; i++) HEAP32[(fields >> 2) + i - 1] = event[i] | 0;
      stringToUTF8(event.length > 3 ? event[3] : '', text, textSize);
      return event[0];
    },
    show: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = canvas.getContext('2d').createImageData(width, height);
        fit();
      }
      image.data.set(rgba);
      canvas.getContext('2d').putImageData(image, 0, 0);
      body('frames', ++frames);
      if (frames === 1 && shell) shell.firstFrame();
    },
    showScaled: function (rgba, width, height) {
      if (!view) return;
      if (view.width !== width || view.height !== height || !viewImage) {
        view.width = width;
        view.height = height;
        viewImage = view.getContext('2d').createImageData(width, height);
      }
      viewImage.data.set(rgba);
      view.getContext('2d').putImageData(viewImage, 0, 0);
      view.style.display = 'block';
    },
    // Resolves after waitMs, or at once when an event comes (or is waiting).
    wait: function (waitMs) {
      if (waitMs > 0) {
        body('idle', ++idle);
        if (shell) shell.idle();
      }
      return new Promise(function (resolve) {
        if (events.length && waitMs > 0) {
          resolve();
          return;
        }
        var timer = setTimeout(done, waitMs);
        function done() {
          clearTimeout(timer);
          waking = null;
          resolve();
        }
        if (waitMs > 0) waking = done;
      });
    },
    // Text input on: keys that give text, the input method's composition
    // and its commits come through the field; off, the canvas has the
    // focus and the input method stays out. Whatever the field held from
    // before belongs to no field of the program.
    textInput: function (on) {
      textInputOn = !!on;
      body('text-input', on ? 1 : 0);
      events = events.filter(function (event) { return event[0] !== EVENT_COMMIT && event[0] !== EVENT_COMPOSE; });
      if (!field) return;
      field.value = '';
      if (on) {
        field.focus();
      } else {
        composing = false;
        canvas.focus();
      }
    },
    // The caret's cell in screen pixels: the field stands over it.
    caret: function (x, y, width, height) {
      if (!field || !canvas.width) return;
      var rect = canvas.getBoundingClientRect();
      var sx = rect.width / canvas.width, sy = rect.height / canvas.height;
      field.style.left = (rect.left + window.scrollX + x * sx) + 'px';
      field.style.top = (rect.top + window.scrollY + y * sy) + 'px';
      field.style.height = Math.max(1, height * sy) + 'px';
      field.style.fontSize = Math.max(1, height * sy * 0.8) + 'px';
    },
    title: function (text) { document.title = text; },
    clipboard: function (text) { if (shell) shell.clipboard(text); },
    job: function (port, bytes) { if (shell) shell.job(port, bytes); },
    sheet: function (port, grey, width, height, widthInches, heightInches) {
      if (shell) shell.sheet(port, grey, width, height, widthInches, heightInches);
    },
    // The page wants the program to end (another document is to be opened):
    // as the window's close button asks it.
    askToClose: function () { queue([EVENT_CLOSE]); },
    close: function () {
      listening.forEach(function (entry) { entry[0].removeEventListener(entry[1], entry[2], entry[3]); });
      listening = [];
      if (field) field.blur();
      textInputOn = false;
      body('text-input', 0);
    }
  };
})();
