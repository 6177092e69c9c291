// A store-only zip writer: files kept as they are (no compression), which is
// all a diskette's few hundred kilobytes need, and what every unzip reads.
"use strict";

const mivoZip = (() => {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // The date and time fields of a zip entry, from a Date.
  function dosDateTime(date) {
    const year = Math.max(1980, date.getFullYear());
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  // files: [{name: "OPTSET/OPTSET.BAT", bytes: Uint8Array, date: Date}]
  // Returns the zip as a Uint8Array.
  function build(files) {
    const encoder = new TextEncoder();
    const parts = [];
    const central = [];
    let offset = 0;
    for (const f of files) {
      const name = encoder.encode(f.name);
      const crc = crc32(f.bytes);
      const when = dosDateTime(f.date || new Date());
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 10, true); // version needed: 1.0
      local.setUint16(6, 0, true); // flags
      local.setUint16(8, 0, true); // stored
      local.setUint16(10, when.time, true);
      local.setUint16(12, when.date, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.bytes.length, true);
      local.setUint32(22, f.bytes.length, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      parts.push(new Uint8Array(local.buffer), name, f.bytes);

      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true); // made by
      entry.setUint16(6, 10, true);
      entry.setUint16(8, 0, true);
      entry.setUint16(10, 0, true);
      entry.setUint16(12, when.time, true);
      entry.setUint16(14, when.date, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, f.bytes.length, true);
      entry.setUint32(24, f.bytes.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint16(30, 0, true); // extra
      entry.setUint16(32, 0, true); // comment
      entry.setUint16(34, 0, true); // disk
      entry.setUint16(36, 0, true); // internal attributes
      entry.setUint32(38, 0, true); // external attributes
      entry.setUint32(42, offset, true);
      central.push(new Uint8Array(entry.buffer), name);
      offset += 30 + name.length + f.bytes.length;
    }
    const centralSize = central.reduce((n, p) => n + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    const all = [...parts, ...central, new Uint8Array(end.buffer)];
    const out = new Uint8Array(all.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of all) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  return { build, crc32 };
})();
