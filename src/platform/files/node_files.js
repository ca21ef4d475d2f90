// The files of the node program as the native program has them, where Emscripten's file layer
// for node falls short (linked into every Emscripten build with --js-library; the page only
// takes hk_lock_exclusive, which does nothing there).
mergeInto(LibraryManager.library, {
  // Opens as the native program's: one with O_NONBLOCK does not wait (Emscripten drops the
  // flag before it asks node to open, so that a named pipe without a writer, or to write one
  // without a reader, held the program for good); what it opens to write that is no regular
  // file (a pipe that has a reader, a device) is then opened again to wait as writes to it
  // must, which the native program does with fcntl, and the window between the two opens is
  // the only moment a reader that leaves can make it wait; and only a regular file is written
  // at a position (Emscripten writes every file at one, which a pipe refuses). Put into the node
  // program with DEFAULT_LIBRARY_FUNCS_TO_INCLUDE; the file layer it changes comes first.
  hk_open_as_native__deps: ['$NODEFS', '$NODERAWFS', '$FS'],
  hk_open_as_native__postset: '_hk_open_as_native();',
  hk_open_as_native: function() {
    var nodeFs = require('fs');
    var flagsForNode = NODEFS.flagsForNode;
    NODEFS.flagsForNode = function(flags) {
      var nodeFlags = flagsForNode(flags);
      return (flags & {{{ cDefine('O_NONBLOCK') }}}) ? (nodeFlags | nodeFs.constants.O_NONBLOCK)
                                                   : nodeFlags;
    };
    var open = FS.open;
    FS.open = function(path, flags) {
      var stream = open.apply(this, arguments);
      if (stream.nfd === undefined || typeof flags != 'number') return stream;
      if (nodeFs.fstatSync(stream.nfd).isFile()) return stream;
      stream.seekable = false;
      var writes = (flags & {{{ cDefine('O_ACCMODE') }}}) != {{{ cDefine('O_RDONLY') }}};
      if (writes && (flags & {{{ cDefine('O_NONBLOCK') }}})) {
        var waiting = nodeFs.openSync(path, flagsForNode(flags));
        nodeFs.closeSync(stream.nfd);
        stream.nfd = waiting;
      }
      return stream;
    };
  },

  // The exclusive flock lock on the open file `fd`, waited for; Emscripten only pretends to
  // lock. The flock command (util-linux) is handed the open file that `fd` stands for as its
  // standard input and takes the lock on it. A flock lock belongs to the open file, not to the
  // process that took it, so it stays after the command has ended for as long as this program
  // keeps the file open, exactly as if the program had called flock itself, and native copies
  // of the game honour it as they honour one another's. Returns 0 once locked while the file's
  // name still names this open file, 1 once locked when the name has gone or names another
  // file meanwhile (the copy that held the lock removed its lock file: take the new one), and
  // 2 when no lock can be had. Emscripten's fstat looks the name up again instead of asking the
  // open file, so that the caller cannot tell the two apart itself. In the page nothing else
  // shares its files: 0.
  hk_lock_exclusive__deps: ['$FS'],
  hk_lock_exclusive: function(fd) {
    if (typeof process != 'object' || !process.versions || !process.versions.node) return 0;
    var stream = FS.getStream(fd);
    if (!stream || stream.nfd === undefined) return 2;
    var nodeFs = require('fs');
    var result = require('child_process').spawnSync('flock', ['-x', '0'],
                                                     { stdio: [stream.nfd, 'ignore', 'ignore'] });
    if (result.error || result.status !== 0) return 2;
    try {
      var held = nodeFs.fstatSync(stream.nfd), named = nodeFs.lstatSync(stream.path);
      return held.dev === named.dev && held.ino === named.ino ? 0 : 1;
    } catch (e) {
      return 1;
    }
  },
});
