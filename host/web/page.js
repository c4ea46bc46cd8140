// SPDX-License-Identifier: MIT
// The page's side of the web front end (linked with --pre-js into the page
// build; host/web/page.cpp calls it): the canvas the screen is drawn into,
// at a whole scale and 4:3 for EGA and Hercules as the window shows them,
// and the queue of keys, taken by their position (KeyboardEvent.code) as
// the PC scan codes (set 1) of the SDL2 window's table, with the shift
// flags of the BIOS. The program runs in a window-like mode: YT_VIDEO=window.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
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
  var keys = [];
  var canvas = null;
  var image = null;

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
  function onKey(event) {
    var key = KEYS[event.code];
    if (!key) return;
    event.preventDefault();
    keys.push(key[0] | (flagsOf(event, key[1]) << 8));
  }
  // The largest whole scale that fits the page; EGA (350 lines) and
  // Hercules (348) shown 4:3, as on their monitors.
  function fit(width, height) {
    var shown = height < 400 ? Math.round(width * 3 / 4) : height;
    var scale = Math.max(1, Math.floor(Math.min(window.innerWidth / width, window.innerHeight / shown)));
    canvas.style.width = (width * scale) + 'px';
    canvas.style.height = (shown * scale) + 'px';
  }
  return {
    open: function () {
      canvas = Module['canvas'] || document.getElementById('screen');
      document.addEventListener('keydown', onKey);
      canvas.focus();
    },
    takeKey: function () { return keys.length ? keys.shift() : -1; },
    show: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = canvas.getContext('2d').createImageData(width, height);
        fit(width, height);
      }
      image.data.set(rgba);
      canvas.getContext('2d').putImageData(image, 0, 0);
      document.body.setAttribute('data-frames', String(1 + Number(document.body.getAttribute('data-frames') || 0)));
    },
    close: function () {
      document.removeEventListener('keydown', onKey);
      document.body.setAttribute('data-ended', '1');
    }
  };
})();
