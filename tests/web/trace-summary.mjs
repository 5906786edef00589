// Where the browser's time went in a performance trace (browser-test.mjs --trace FILE).
//   node trace-summary.mjs FILE [ROWS]
// For each busy thread (the page's main thread, the GPU process, the compositor), the events that
// took the most time: self time (the event's time less that of the events inside it on its thread),
// in milliseconds per second of the trace, and how many there were.

import fs from 'node:fs';

const [file, rowsText = '10'] = process.argv.slice(2);
if (!file) throw new Error('usage: node trace-summary.mjs FILE [ROWS]');
const trace = JSON.parse(fs.readFileSync(file, 'utf8'));
const events = Array.isArray(trace) ? trace : trace.traceEvents;

const threadNames = new Map();
for (const e of events) {
  if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args.name);
}

// Complete events per thread; begin/end pairs are joined into complete ones.
const byThread = new Map();
const open = new Map();
let first = Infinity, last = -Infinity;
function add(thread, name, ts, dur) {
  if (!byThread.has(thread)) byThread.set(thread, []);
  byThread.get(thread).push({name, ts, dur});
  first = Math.min(first, ts);
  last = Math.max(last, ts + dur);
}
for (const e of events) {
  const thread = `${e.pid}:${e.tid}`;
  if (e.ph === 'X' && typeof e.dur === 'number') add(thread, e.name, e.ts, e.dur);
  else if (e.ph === 'B') {
    if (!open.has(thread)) open.set(thread, []);
    open.get(thread).push(e);
  } else if (e.ph === 'E' && open.has(thread) && open.get(thread).length) {
    const begun = open.get(thread).pop();
    add(thread, begun.name, begun.ts, e.ts - begun.ts);
  }
}
const seconds = (last - first) / 1e6;

const summaries = [];
for (const [thread, list] of byThread) {
  list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Self time: each event's time less its direct children's (events nested inside it).
  const self = new Map(), counts = new Map();
  const stack = [];
  let busy = 0;
  for (const e of list) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    const parent = stack[stack.length - 1];
    if (parent) self.set(parent.name, self.get(parent.name) - Math.min(e.dur, parent.ts + parent.dur - e.ts));
    else busy += e.dur;
    self.set(e.name, (self.get(e.name) || 0) + e.dur);
    counts.set(e.name, (counts.get(e.name) || 0) + 1);
    stack.push(e);
  }
  summaries.push({thread: threadNames.get(thread) || thread, busy, self, counts});
}
summaries.sort((a, b) => b.busy - a.busy);

console.log(`trace of ${seconds.toFixed(1)} s`);
for (const s of summaries.slice(0, 5)) {
  console.log(`${s.thread}: busy ${(s.busy / 1000 / seconds).toFixed(1)} ms/s`);
  const rows = [...s.self].sort((a, b) => b[1] - a[1]).slice(0, Number(rowsText));
  for (const [name, us] of rows) {
    console.log(`  ${(us / 1000 / seconds).toFixed(2).padStart(8)} ms/s  ${String(s.counts.get(name)).padStart(6)}x  ${name}`);
  }
}
