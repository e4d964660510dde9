#!/usr/bin/env node
// Converts the world-atlas TopoJSON (Natural Earth 1:50m) into the program's binary outline files:
// the coastlines (the arcs of the merged land) and the land borders between countries.
//
// Usage: node convert-outlines.js <countries-50m.json> <output folder>
// Writes coast50.mcd and borders50.mcd into the output folder. Each file is: int16 line count, then
// per line its (latitude, longitude) pairs as little-endian doubles in degrees, ended by a pair
// whose latitude is 999. Lines are cut at the 180th meridian, and the artificial edges that the
// source draws along that meridian and along the south pole are left out.
'use strict';

const fs = require('fs');
const path = require('path');

const MAX_LINES = 32767;     // the line count is a 16-bit signed integer
const TERMINATOR_LATITUDE = 999.0;

function decodeArcs(topology) {
  const [sx, sy] = topology.transform.scale;
  const [tx, ty] = topology.transform.translate;
  return topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * sx + tx, y * sy + ty]; // [longitude, latitude]
    });
  });
}

// Every arc index used by a Polygon or MultiPolygon geometry; negative indices run backwards.
function arcIndicesOf(geometry) {
  const out = new Set();
  const walk = (item) => {
    if (Array.isArray(item)) item.forEach(walk);
    else if (typeof item === 'number') out.add(item < 0 ? ~item : item);
  };
  if (geometry && geometry.arcs) walk(geometry.arcs);
  return out;
}

function collectGeometries(object) {
  return object.type === 'GeometryCollection' ? object.geometries : [object];
}

const SEAM = 179.99;     // |longitude| beyond this lies on the 180th meridian
const POLE = -89.99;     // latitude below this lies on the south pole edge

function onSeam(p, q) {
  return (Math.abs(p[0]) > SEAM && Math.abs(q[0]) > SEAM && Math.sign(p[0]) === Math.sign(q[0])) ||
         (p[1] < POLE && q[1] < POLE);
}

// Splits one arc into lines that never cross the 180th meridian and that leave out seam edges.
function splitArc(points) {
  const lines = [];
  let current = [];
  const finish = () => {
    if (current.length >= 2) lines.push(current);
    current = [];
  };
  for (let i = 0; i < points.length; i++) {
    const q = points[i];
    if (current.length === 0) {
      current.push(q);
      continue;
    }
    const p = current[current.length - 1];
    if (onSeam(p, q)) {
      finish();
      current.push(q);
      continue;
    }
    const step = q[0] - p[0];
    if (Math.abs(step) > 180) {
      // The step crosses the meridian: end the line at +-180 and start the next one on the far side.
      const edge = p[0] > 0 ? 180 : -180;
      const qShifted = q[0] + (p[0] > 0 ? 360 : -360);
      const t = (edge - p[0]) / (qShifted - p[0]);
      const latitude = p[1] + t * (q[1] - p[1]);
      current.push([edge, latitude]);
      finish();
      current.push([-edge, latitude]);
    }
    current.push(q);
  }
  finish();
  return lines;
}

function writeOutline(file, lines) {
  if (lines.length > MAX_LINES) throw new Error(`${file}: ${lines.length} lines do not fit the count`);
  let size = 2;
  for (const line of lines) size += 16 * (line.length + 1);
  const buffer = Buffer.alloc(size);
  let at = buffer.writeInt16LE(lines.length, 0);
  for (const line of lines) {
    for (const [longitude, latitude] of line) {
      at = buffer.writeDoubleLE(latitude, at);
      at = buffer.writeDoubleLE(longitude, at);
    }
    at = buffer.writeDoubleLE(TERMINATOR_LATITUDE, at);
    at = buffer.writeDoubleLE(0.0, at);
  }
  // Write beside the target, then rename, so a failed run never leaves half a file.
  const temporary = file + '.tmp';
  fs.writeFileSync(temporary, buffer);
  fs.renameSync(temporary, file);
  let points = 0;
  for (const line of lines) points += line.length;
  console.log(`${path.basename(file)}: ${lines.length} lines, ${points} points`);
}

function main() {
  const [source, outFolder] = process.argv.slice(2);
  if (!source || !outFolder) {
    console.error('usage: convert-outlines.js <countries-50m.json> <output folder>');
    process.exit(2);
  }
  const topology = JSON.parse(fs.readFileSync(source, 'utf8'));
  if (!topology.objects || !topology.objects.land || !topology.objects.countries) {
    throw new Error(`${source}: no land and countries objects`);
  }
  const arcs = decodeArcs(topology);

  const coastArcs = new Set();
  for (const g of collectGeometries(topology.objects.land)) {
    for (const i of arcIndicesOf(g)) coastArcs.add(i);
  }

  // An arc shared by two different countries is a land border.
  const users = new Map();
  collectGeometries(topology.objects.countries).forEach((g, n) => {
    for (const i of arcIndicesOf(g)) {
      if (!users.has(i)) users.set(i, new Set());
      users.get(i).add(n);
    }
  });
  const borderArcs = [...users.entries()].filter(([, s]) => s.size >= 2).map(([i]) => i);

  const linesOf = (indices) => {
    const out = [];
    for (const i of [...indices].sort((a, b) => a - b)) out.push(...splitArc(arcs[i]));
    return out;
  };
  fs.mkdirSync(outFolder, { recursive: true });
  writeOutline(path.join(outFolder, 'coast50.mcd'), linesOf(coastArcs));
  writeOutline(path.join(outFolder, 'borders50.mcd'), linesOf(borderArcs));
}

main();
