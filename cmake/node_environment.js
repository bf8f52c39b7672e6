// Prepended to the browser build's node programs (minihub_node_program): the process's
// environment variables, which emscripten's C library does not read by itself (getenv would
// see only its own defaults, HOME=/home/web_user).
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  for (var name in process.env) ENV[name] = process.env[name];
  // Its defaults that this process does not have are not set either.
  ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'].forEach(function (name) {
    if (!(name in process.env)) ENV[name] = undefined;
  });
});
