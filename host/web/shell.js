// SPDX-License-Identifier: MIT
// The page's own script (host/web/index.html loads it beside yomitoria.js):
// what lasts beyond one run of the program. It starts a run with a
// document, each in a fresh instance of the module (compiled once, its data
// files fetched once); keeps the documents given so far (the file picker,
// a file dropped on the page), written into every run's /documents, where
// the F dialog lists them; keeps YT3.CFG in the browser's localStorage;
// turns each print job into a download and shows its sheets; and takes the
// program's clipboard text. The URL's YT_... parameters are the settings.
(function () {
  'use strict';
  var SETTINGS_FOLDER = '/settings';               // XDG_CONFIG_HOME of every run
  var SETTINGS_FILE = '/settings/yomitoria/YT3.CFG';
  var SETTINGS_KEY = 'yomitoria.YT3.CFG';           // localStorage: the file's bytes, base64
  var DOCUMENTS = '/documents';
  var SAMPLE = DOCUMENTS + '/SAMPLE.TXT';
  var SHEET_PIXELS_PER_INCH = 64;                   // a sheet's size on the page
  var PORT_NAMES = ['LPT1.PRN', 'LPT2.PRN', 'LPT3.PRN', 'LPT4.PRN'];

  var query = new URLSearchParams(window.location.search);
  var given = [];          // [name, Uint8Array] in the order given; a name given again replaces its bytes
  var wasmModule = null;   // compiled once
  var dataPackage = null;  // yomitoria.data's bytes
  var current = null;      // the Module of the run under way
  var runs = 0, jobs = 0;
  var pending = null;      // the document to open once the run under way has ended
  var settingsStamp = null;
  var runFS = null;
  var page = {clipboard: ''};
  window.yomitoriaPage = page;

  function body(name, value) { document.body.setAttribute('data-' + name, String(value)); }
  function element(id) { return document.getElementById(id); }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The settings file as the run left it, into localStorage when it changed.
  function keepSettings() {
    if (!runFS) return;
    var stat;
    try {
      stat = runFS.stat(SETTINGS_FILE);
    } catch (e) {
      return;  // not written (yet)
    }
    var stamp = stat.mtime.getTime() + ':' + stat.size;
    if (stamp === settingsStamp) return;
    settingsStamp = stamp;
    try {
      localStorage.setItem(SETTINGS_KEY, toBase64(runFS.readFile(SETTINGS_FILE)));
    } catch (e) {
      console.warn('yomitoria: the settings could not be kept: ' + e);
    }
  }

  var shell = {
    // Before the program's main, in its own file system and environment.
    prepare: function (FS, ENV) {
      runFS = FS;
      query.forEach(function (value, name) {
        if (name.indexOf('YT_') === 0 && name !== 'YT_VIDEO' && name !== 'YT_SCALE') ENV[name] = value;
      });
      // The documents are the user's home: the machine's drive D: is that
      // folder, and the file dialog stays among them.
      ENV['HOME'] = DOCUMENTS;
      ENV['XDG_CONFIG_HOME'] = SETTINGS_FOLDER;
      FS.mkdirTree(SETTINGS_FOLDER + '/yomitoria');
      var kept = null;
      try {
        kept = localStorage.getItem(SETTINGS_KEY);
      } catch (e) {
        kept = null;
      }
      if (kept) FS.writeFile(SETTINGS_FILE, fromBase64(kept));
      settingsStamp = null;
      try {
        var stat = FS.stat(SETTINGS_FILE);
        settingsStamp = stat.mtime.getTime() + ':' + stat.size;
      } catch (e) {
        settingsStamp = null;
      }
      FS.mkdirTree(DOCUMENTS);
      given.forEach(function (entry) { FS.writeFile(DOCUMENTS + '/' + entry[0], entry[1]); });
    },
    idle: keepSettings,
    firstFrame: function () {
      if (runs === 1) body('first-frame-ms', Math.round(performance.now()));
    },
    clipboard: function (text) {
      page.clipboard = text;
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function () { copyByCommand(text); });
      } else {
        copyByCommand(text);
      }
    },
    job: function (port, bytes) {
      var link = document.createElement('a');
      link.className = 'job';
      link.download = PORT_NAMES[port & 3];
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.textContent = PORT_NAMES[port & 3] + ': job ' + (jobs + 1) + ' (' + bytes.length + ' bytes)';
      var box = document.createElement('div');
      box.className = 'printed';
      box.appendChild(link);
      element('printout').appendChild(box);
      body('jobs', ++jobs);
      link.click();
    },
    sheet: function (port, grey, width, height, widthInches, heightInches) {
      var boxes = element('printout').getElementsByClassName('printed');
      var box = boxes[boxes.length - 1];
      if (!box) return;
      var canvas = document.createElement('canvas');
      canvas.className = 'sheet';
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = Math.round(widthInches * SHEET_PIXELS_PER_INCH) + 'px';
      canvas.style.height = Math.round(heightInches * SHEET_PIXELS_PER_INCH) + 'px';
      var context = canvas.getContext('2d');
      var image = context.createImageData(width, height);
      for (var i = 0; i < grey.length; i++) {
        image.data[4 * i] = image.data[4 * i + 1] = image.data[4 * i + 2] = grey[i];
        image.data[4 * i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      box.appendChild(canvas);
    }
  };

  function copyByCommand(text) {
    var area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    try {
      document.execCommand('copy');
    } catch (e) {
      // the clipboard stays the page's own: page.clipboard
    }
    document.body.removeChild(area);
    var focus = document.body.getAttribute('data-text-input') === '1' ? element('ime') : element('screen');
    if (focus) focus.focus();
  }

  function say(text) { element('console').textContent += text + '\n'; }

  function ended(status) {
    keepSettings();
    current = null;
    runFS = null;
    body('status', status);
    body('state', 'ended');
    body('ended', 1);
    if (pending) {
      var next = pending;
      pending = null;
      start(next);
    } else {
      document.title = 'Yomitoria 3.0';  // the machine's name, as before any run
    }
  }

  function start(documentPath) {
    runs++;
    body('run', runs);
    body('state', 'loading');
    document.body.removeAttribute('data-ended');
    element('console').textContent = '';
    var module = {
      arguments: [documentPath],
      canvas: element('screen'),
      ytShell: shell,
      print: say,
      printErr: function (text) {
        say(text);
        console.warn(text);
      },
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then(function (instance) { receive(instance, wasmModule); });
        return {};
      },
      getPreloadedPackage: function () { return dataPackage.slice(0); },
      onExit: function (status) { ended(status); },
      onAbort: function (what) {
        say('yomitoria: the program stopped: ' + what);
        ended('abort');
      }
    };
    current = module;
    window.Yomitoria(module).catch(function () {});
  }

  // A document given by the user: kept for every run from now on, and
  // opened; the run under way is asked to end first, as the window's close
  // button asks it.
  function give(files) {
    var reads = Array.prototype.map.call(files, function (file) {
      return file.arrayBuffer().then(function (buffer) {
        return [file.name.replace(/\//g, '_'), new Uint8Array(buffer)];
      }, function () {
        say('yomitoria: ' + file.name + ' cannot be read (a folder?)');
        return null;
      });
    });
    Promise.all(reads).then(function (read) {
      var entries = read.filter(function (entry) { return entry !== null; });
      if (!entries.length) return;
      entries.forEach(function (entry) {
        given = given.filter(function (old) { return old[0] !== entry[0]; });
        given.push(entry);
      });
      var path = DOCUMENTS + '/' + entries[entries.length - 1][0];
      if (current) {
        pending = path;
        if (current.ytPage) current.ytPage.askToClose();
      } else if (!wasmModule) {
        pending = path;  // started once the program has loaded
      } else {
        start(path);
      }
    });
  }

  function setUp() {
    if (query.has('clear')) {
      try {
        localStorage.removeItem(SETTINGS_KEY);
      } catch (e) {
        // no storage: nothing kept
      }
    }
    var picker = element('open');
    picker.addEventListener('change', function () {
      give(picker.files);
      picker.value = '';
    });
    // A run's exit unwinds the program by throwing its status, from the
    // wake-up of its last wait: that is its end, not a fault of the page.
    window.addEventListener('unhandledrejection', function (event) {
      if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
    });
    document.addEventListener('dragover', function (event) { event.preventDefault(); });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      if (event.dataTransfer && event.dataTransfer.files.length) give(event.dataTransfer.files);
    });
    body('jobs', 0);
    body('state', 'loading');
    var wasm = fetch('yomitoria.wasm').then(function (response) {
      return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                          : response.arrayBuffer().then(WebAssembly.compile);
    }).catch(function () {
      return fetch('yomitoria.wasm').then(function (response) { return response.arrayBuffer(); }).then(WebAssembly.compile);
    });
    var data = fetch('yomitoria.data').then(function (response) { return response.arrayBuffer(); });
    Promise.all([wasm, data]).then(function (loaded) {
      wasmModule = loaded[0];
      dataPackage = loaded[1];
      var first = pending || SAMPLE;
      pending = null;
      start(first);
    }).catch(function (error) {
      say('yomitoria: the page could not load the program: ' + error);
      body('state', 'ended');
    });
  }

  setUp();
})();
