// The native and the node program meet the same files the same way: one table of what the
// files of a run can be (named pipes with and without a reader, and so on), each case played
// by both programs in a fresh folder, which must answer at once, with the same status and
// message and the same files left.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { closeSync, constants, openSync, readSync } from 'node:fs';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { nativeProgram, nodeProgram, scratchFolder, shippedScores } from './support.mjs';

const programs = { native: nativeProgram, node: nodeProgram };
// Longer than any answer may take: a program still running then is a program that waits.
const WaitMs = 15000;

function mkfifo(path) {
  execFileSync('mkfifo', [path]);
}

// Runs `program` in `folder`; status (or 'killed' after WaitMs), stderr.
function run(program, args, folder) {
  return new Promise((resolve) => {
    execFile(program, args, { cwd: folder, encoding: 'latin1', timeout: WaitMs, killSignal: 'SIGKILL' },
      (error, stdout, stderr) => {
        const status = error ? (error.killed ? 'killed' : error.code) : 0;
        resolve({ status, stderr });
      });
  });
}

// The entries of a folder with what each is: a file's bytes, or the kind of entry.
async function entries(folder) {
  const out = {};
  for (const e of await readdir(folder, { withFileTypes: true })) {
    out[e.name] = e.isFile() ? (await readFile(join(folder, e.name), 'latin1')) : e.isFIFO() ? 'fifo' : 'other';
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
          const result = await run(program, c.args, folder);
          assert.equal(result.status, c.status, `${which}: ${result.stderr}`);
          assert.match(result.stderr, c.message, which);
          if (check) check();
          seen[which] = { ...result, stderr: result.stderr.replaceAll(folder, 'FOLDER'), files: await entries(folder) };
        } finally {
          await rm(folder, { recursive: true, force: true });
        }
      }
      assert.deepEqual(seen.node, seen.native);
    });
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
