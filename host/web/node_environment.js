// SPDX-License-Identifier: MIT
// Run before the program's main under node (linked with --pre-js): the
// program reads its settings (YT_VIDEO, YT_SCRIPT, YT_DATA_DIR, HOME, ...)
// from the environment, and emscripten's own environment holds only a few
// fixed names, so node's is copied into it, each name as it is; a name
// node does not have stays as emscripten set it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
