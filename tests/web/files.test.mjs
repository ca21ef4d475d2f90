// The native and the node program meet the same files the same way: one table of what the
// files of a run can be (named pipes with and without a reader, and so on), each case played
// by both programs in a fresh folder, which must answer at once, with the same status and
// message and the same files left.
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { closeSync, constants, openSync, readSync } from 'node:fs';
import { chmod, lstat, mkdir, readFile, readdir, readlink, rm, stat, symlink, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { nativeProgram, nodeProgram, scratchFolder, shippedScores } from './support.mjs';

const programs = { native: nativeProgram, node: nodeProgram };
// Longer than any answer may take: a program still running then is a program that waits.
const WaitMs = 15000;

function mkfifo(path) {
  execFileSync('mkfifo', [path]);
}

// Runs `program` in `folder`; status (or 'killed' after WaitMs), stderr. Its standard output
// is `stdout`: 'pipe', read to the end; 'gone', a pipe whose reader has gone before the
// program writes; 'closed', no descriptor 1 at all.
async function run(program, args, folder, stdout = 'pipe') {
  if (stdout === 'closed') return run('sh', ['-c', 'exec "$0" "$@" >&-', program, ...args], folder);
  if (stdout === 'gone') {
    // A pipe of the shell's (node's own are sockets), whose reader ends at once.
    const shell = await run('sh', ['-c', '{ "$0" "$@"; echo $? >.status; } | true', program, ...args], folder);
    const status = Number(await readFile(join(folder, '.status'), 'latin1'));
    await rm(join(folder, '.status'));
    return { status, stderr: shell.stderr };
  }
  return new Promise((resolve) => {
    const child = spawn(program, args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.resume();
    const err = [];
    child.stderr.on('data', (c) => err.push(c));
    let killed = false;
    const timer = setTimeout(() => { killed = true; child.kill('SIGKILL'); }, WaitMs);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      const status = killed ? 'killed' : signal !== null ? signal : code;
      resolve({ status, stderr: Buffer.concat(err).toString('latin1') });
    });
  });
}

// The entries of a folder and its subfolders with what each is: a file's bytes (a picture only
// as "png", since the node program stores its pictures uncompressed), a link's text, or the
// kind of entry.
async function entries(folder, prefix = '') {
  const out = {};
  for (const e of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, e.name), name = prefix + e.name;
    if (e.isFile()) {
      const bytes = await readFile(path, 'latin1');
      out[name] = bytes.startsWith('\x89PNG') ? 'png' : bytes;
    } else if (e.isSymbolicLink()) {
      out[name] = 'link to ' + await readlink(path);
    } else if (e.isDirectory()) {
      out[name] = 'folder';
      Object.assign(out, await entries(path, name + '/'));
    } else {
      out[name] = e.isFIFO() ? 'fifo' : 'other';
    }
  }
  return out;
}

const Play = ['--headless', '--play', 's.script'];

// setUp(folder) prepares the folder beyond taxi.top and s.script (two polls of the menu) and
// may return a function that is called after the run with what it must check.
const cases = [
  {
    name: 'a named pipe as the script',
    setUp: (f) => mkfifo(join(f, 'p.script')),
    args: ['--headless', '--play', 'p.script'],
    status: 2, message: /p\.script: it is not a regular file/,
  },
  {
    name: 'a named pipe as taxi.top',
    setUp: async (f) => { await rm(join(f, 'taxi.top')); mkfifo(join(f, 'taxi.top')); },
    args: Play,
    status: 1, message: /taxi\.top \(in .*\): a named pipe, not a regular file/,
  },
  {
    name: 'a named pipe that nobody reads as a dump',
    setUp: (f) => mkfifo(join(f, 'out.json')),
    args: [...Play, '--dump-state', 'out.json'],
    status: 1, message: /cannot write out\.json/,
  },
  {
    // The temporary file took descriptor 1, so that the link stood for it, and was renamed over
    // the link; as root /dev/stdout itself became a plain file that way. Node opens /dev/null on
    // a standard descriptor that is closed before the program starts, so there the dump goes
    // into /dev/null: the two cannot agree, and both must leave the link as it is.
    name: 'a link to standard output as a dump while standard output is closed',
    setUp: (f) => symlink('/proc/self/fd/1', join(f, 'out.json')),
    args: [...Play, '--dump-state', 'out.json'],
    stdout: 'closed',
    status: { native: 1, node: 0 }, message: { native: /^holvikiituri: cannot write out\.json: /, node: /^$/ },
    after: async (f) => assert.ok((await lstat(join(f, 'out.json'))).isSymbolicLink(), 'the link stays'),
  },
  {
    // The program used to die of SIGPIPE without a word.
    name: '/dev/stdout as a dump into a pipe whose reader has gone',
    setUp: () => {},
    args: [...Play, '--dump-screen', '/dev/stdout'],
    stdout: 'gone',
    status: 1, message: /^holvikiituri: cannot write \/dev\/stdout: Broken pipe\n$/,
  },
  {
    name: 'a named pipe with a reader as a dump',
    setUp: (f) => {
      mkfifo(join(f, 'out.json'));
      const reader = openSync(join(f, 'out.json'), constants.O_RDONLY | constants.O_NONBLOCK);
      return () => {
        const buffer = Buffer.alloc(1 << 16);
        const n = readSync(reader, buffer);
        closeSync(reader);
        assert.match(buffer.toString('latin1', 0, n), /"screen": "runMainMenu"\n}\n$/);
      };
    },
    args: [...Play, '--dump-state', 'out.json'],
    status: 0, message: /^$/,
  },
];

describe('native and node programs meet files the same way', () => {
  for (const c of cases) {
    it(c.name, async () => {
      const seen = {};
      for (const [which, program] of Object.entries(programs)) {
        const folder = await scratchFolder('files');
        try {
          await writeFile(join(folder, 'taxi.top'), await readFile(shippedScores));
          await writeFile(join(folder, 's.script'), 'idle 2\n');
          await mkdir(join(folder, 'sub'));
          const check = await c.setUp(folder);
          const result = await run(program, c.args, folder, c.stdout);
          const status = typeof c.status === 'object' ? c.status[which] : c.status;
          const message = c.message instanceof RegExp ? c.message : c.message[which];
          assert.equal(result.status, status, `${which}: ${result.stderr}`);
          assert.match(result.stderr, message, which);
          if (check) check();
          if (c.after) await c.after(folder);
          seen[which] = { ...result, stderr: result.stderr.replaceAll(folder, 'FOLDER'), files: await entries(folder) };
        } finally {
          await rm(folder, { recursive: true, force: true });
        }
      }
      if (typeof c.status !== 'object') assert.deepEqual(seen.node, seen.native);
    });
  }
});

// Every output (the state, the screen, a frame's file) meets every kind of target the same way
// in both programs: a new or old file, links to a file elsewhere or to a name not made yet
// (written through, the link kept), links to the script or to taxi.top (refused before the
// run), named pipes with and without a reader, devices that take or refuse the bytes, a folder,
// a link to a descriptor that is not open. Nothing half written may be left anywhere.
const outputs = {
  state: { args: (t) => ['--dump-state', t], target: 'out.json', made: /"screen": "runMainMenu"/ },
  screen: { args: (t) => ['--dump-screen', t], target: 'out.png', made: /^\x89PNG/ },
  frame: {
    args: () => ['--dump-frames', '1..2', 'fr'], target: 'fr/000002.json', made: /"frame": 2,/,
  },
};
// up: how many folders up from the target's folder the run's folder is ('' or '../').
const targets = {
  'a new name': { status: 0, setUp: () => {}, check: (f, t, o) => assert.match(readText(f, t), o.made) },
  'an old file': {
    status: 0,
    setUp: async (f, t) => { await writeFile(join(f, t), 'old'); await chmod(join(f, t), 0o640); },
    check: async (f, t, o) => {
      assert.match(readText(f, t), o.made);
      assert.equal((await stat(join(f, t))).mode & 0o777, 0o640);
    },
  },
  'a link to a file elsewhere': {
    status: 0,
    setUp: async (f, t, up) => { await writeFile(join(f, 'sub/real'), 'old'); await symlink(up + 'sub/real', join(f, t)); },
    check: async (f, t, o) => {
      assert.ok((await lstat(join(f, t))).isSymbolicLink(), 'the link stays');
      assert.match(readText(f, 'sub/real'), o.made);
    },
  },
  'a link to a name not made yet': {
    status: 0,
    setUp: (f, t, up) => symlink(up + 'sub/new', join(f, t)),
    check: async (f, t, o) => {
      assert.ok((await lstat(join(f, t))).isSymbolicLink(), 'the link stays');
      assert.match(readText(f, 'sub/new'), o.made);
    },
  },
  'a link to taxi.top': {
    status: 2, message: /would overwrite the high-score file taxi\.top/,
    setUp: (f, t, up) => symlink(up + 'taxi.top', join(f, t)),
  },
  'a link to the script': {
    status: 2, message: /would overwrite the input script s\.script/,
    setUp: (f, t, up) => symlink(up + 's.script', join(f, t)),
  },
  'a named pipe that nobody reads': {
    status: 1, message: /: it is a named pipe that nobody reads\n$/, setUp: (f, t) => mkfifo(join(f, t)),
  },
  'a named pipe that is read': {
    status: 0,
    setUp: (f, t) => {
      mkfifo(join(f, t));
      const reader = spawn('cat', [join(f, t)], { stdio: ['ignore', 'pipe', 'ignore'] });
      const chunks = [];
      reader.stdout.on('data', (c) => chunks.push(c));
      const done = new Promise((resolve) => reader.on('close', resolve));
      return async (o) => {
        await done;
        assert.match(Buffer.concat(chunks).toString('latin1'), o.made);
      };
    },
  },
  'a device that takes the bytes': { status: 0, setUp: (f, t) => symlink('/dev/null', join(f, t)) },
  'a device whose writes fail': {
    status: 1, message: /: No space left on device\n$/, setUp: (f, t) => symlink('/dev/full', join(f, t)),
  },
  'a folder': { status: 1, message: /: it is a folder\n$/, setUp: (f, t) => mkdir(join(f, t)) },
  'a link to a descriptor that is not open': {
    status: 1, message: /cannot write/, setUp: (f, t) => symlink('/proc/self/fd/57', join(f, t)),
  },
};

function readText(folder, name) {
  return execFileSync('cat', [join(folder, name)], { encoding: 'latin1' });
}

describe('every output meets every kind of target alike in both programs', { concurrency: 4 }, () => {
  for (const [outputName, output] of Object.entries(outputs)) {
    for (const [targetName, target] of Object.entries(targets)) {
      it(`${outputName}: ${targetName}`, async () => {
        const seen = {};
        for (const [which, program] of Object.entries(programs)) {
          const folder = await scratchFolder('outputs');
          try {
            await writeFile(join(folder, 'taxi.top'), await readFile(shippedScores));
            await writeFile(join(folder, 's.script'), 'idle 2\n');
            await mkdir(join(folder, 'sub'));
            await mkdir(join(folder, 'fr'));
            const up = output.target.includes('/') ? '../' : '';
            const after = await target.setUp(folder, output.target, up);
            const result = await run(program, [...Play, ...output.args(output.target)], folder);
            assert.equal(result.status, target.status, `${which}: ${result.stderr}`);
            if (target.message) assert.match(result.stderr, target.message, which);
            if (target.status === 0) assert.equal(result.stderr, '', which);
            if (after) await after(output);
            if (target.check) await target.check(folder, output.target, output);
            const files = await entries(folder);
            assert.equal(files['taxi.top'], (await readFile(shippedScores)).toString('latin1'));
            assert.equal(files['s.script'], 'idle 2\n');
            for (const name of Object.keys(files)) assert.doesNotMatch(name, /\.tmp/, `${which} left ${name}`);
            seen[which] = { status: result.status, stderr: result.stderr.replaceAll(folder, 'FOLDER'), files };
          } finally {
            await rm(folder, { recursive: true, force: true });
          }
        }
        assert.deepEqual(seen.node, seen.native);
      });
    }
  }
});

// Copies saving at once, as real processes: each reads the table, finds its entry ranks and
// saves, and they take turns through the same lock, the node program's taken by the flock
// command on its own open file. Three node copies used to fail 7 rounds of 25 (error 75, once
// error 62 from a table read mid-write). Every copy must end well, and the table must hold the
// two entries that rank against the others.
describe('copies saving at once take turns', () => {
  const Rounds = 10;
  const mixes = {
    'three node copies': [nodeProgram, nodeProgram, nodeProgram],
    'two node copies and a native one': [nodeProgram, nativeProgram, nodeProgram],
  };
  for (const [name, copies] of Object.entries(mixes)) {
    it(name, async () => {
      const folder = await scratchFolder('saves');
      try {
        for (let k = 0; k < copies.length; ++k) {
          await writeFile(join(folder, `copy${k}.script`), `idle 3\ntext Copy${k}\nkey enter\nidle 3\n`);
        }
        for (let round = 0; round < Rounds; ++round) {
          await writeFile(join(folder, 'taxi.top'), '"A",60,"B",-2,"C",-3\r\n');
          const runs = await Promise.all(copies.map((program, k) =>
            run(program, ['--headless', '--play', `copy${k}.script`], folder)));
          runs.forEach((r, k) => assert.deepEqual([r.status, r.stderr], [0, ''], `round ${round}, copy ${k}`));
          const table = await readFile(join(folder, 'taxi.top'), 'latin1');
          const m = table.match(/^"A",60,"(Copy\d)",0,"(Copy\d)",0\r\n$/);
          assert.ok(m && m[1] !== m[2], `round ${round}: ${JSON.stringify(table)}`);
          assert.deepEqual((await readdir(folder)).filter((f) => f.startsWith('taxi.top')), ['taxi.top']);
        }
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
    });
  }
});
