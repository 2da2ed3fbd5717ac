// The browser's navmesh queries: Recast/Detour's own WebAssembly port (@recast-navigation/core,
// MIT; Recast & Detour under the zlib licence, see tools/web/THIRD_PARTY.md) behind a small table of
// handles. nav_mesh_web.cpp calls these through EM_JS, one crossing per query; the agent stepping
// stays in the game's C++.
//
// The port runs in its own WebAssembly memory: data is copied in, results come back as plain
// numbers. Nothing there is garbage collected, so every object made here is destroyed here.
import RecastWasm from '@recast-navigation/wasm/wasm';
import { init, NavMesh, NavMeshQuery, QueryFilter, Raw, UnsignedCharArray, setRandomSeed, statusFailed } from '@recast-navigation/core';

const DT_PARTIAL_RESULT = 1 << 6;
const DT_BUFFER_TOO_SMALL = 1 << 4;
const QUERY_NODES = 8192;
const MAX_PATH_POLYS = 4096;
const MAX_QUERY_POLYS = 512;
const MAX_VISITED = 32;
const MAX_RAY_POLYS = 4096;  // as the desktop's raycast

const meshes = new Map();  // handle -> { mesh, query, filters }
let nextHandle = 1;

// The port's dtRaycastHit comes without a buffer for the polygons the ray crosses, so Detour keeps
// none and the last one (whose surface gives the end point its height) is lost. One hit with a
// buffer of our own, made once: the buffer pointer and its size are set in the struct itself
// (wasm32 layout: t, hitNormal[3], hitEdgeIndex, path, pathCount, maxPath, pathCost), checked
// against the binding's own accessors before use.
let rayHit = null;
function raycastHit() {
  if (rayHit !== null) return rayHit;
  const M = Raw.Module;
  const hit = new M.dtRaycastHit();
  const ptr = M.getPointer(hit);
  hit.set_maxPath(12345);
  hit.set_pathCount(678);
  if (M.HEAP32[(ptr + 28) >> 2] !== 12345 || M.HEAP32[(ptr + 24) >> 2] !== 678) {
    M.destroy(hit);
    rayHit = undefined;  // unknown layout: raycast() finds the last polygon under the end point
    return rayHit;
  }
  const buffer = M._malloc(4 * MAX_RAY_POLYS);
  M.HEAPU32[(ptr + 20) >> 2] = buffer;
  hit.set_maxPath(MAX_RAY_POLYS);
  rayHit = hit;
  return rayHit;
}

function filterFor(entry, mask) {
  let f = entry.filters.get(mask);
  if (!f) {
    f = new QueryFilter();
    f.includeFlags = mask & 0xffff;
    f.excludeFlags = 0;
    entry.filters.set(mask, f);
  }
  return f;
}
const v = (x, y, z) => ({ x, y, z });

const PhNav = {
  ready: false,
  async init() {
    // The separate .wasm (fetched beside this bundle) rather than the base64 copy inside the JS.
    await init(RecastWasm);
    PhNav.ready = true;
  },
  // Detour tile data (what the desktop bake writes) -> handle, 0 when Detour refuses it.
  load(bytes) {
    const data = new UnsignedCharArray();
    data.copy(bytes);
    const mesh = new NavMesh();
    // The mesh owns the tile data from here (Detour frees it with the mesh).
    if (!mesh.initSolo(data)) {
      data.destroy();
      mesh.destroy();
      return 0;
    }
    const query = new NavMeshQuery(mesh, { maxNodes: QUERY_NODES });
    const handle = nextHandle++;
    meshes.set(handle, { mesh, query, filters: new Map() });
    return handle;
  },
  free(handle) {
    const e = meshes.get(handle);
    if (!e) return;
    for (const f of e.filters.values()) f.raw && f.raw.__destroy__ && f.raw.__destroy__();
    e.query.destroy();
    e.mesh.destroy();
    meshes.delete(handle);
  },
  // { ref, x, y, z } of the polygon nearest to p within the box, ref 0 when none.
  nearest(handle, px, py, pz, ex, ey, ez, mask) {
    const e = meshes.get(handle);
    const r = e.query.findNearestPoly(v(px, py, pz), { halfExtents: v(ex, ey, ez), filter: filterFor(e, mask) });
    if (!r.success || !r.nearestRef) return { ref: 0, x: 0, y: 0, z: 0 };
    return { ref: r.nearestRef, x: r.nearestPoint.x, y: r.nearestPoint.y, z: r.nearestPoint.z };
  },
  // { status: 0 complete | 1 partial | 2 invalid, corners: [x, y, z, ...] }
  path(handle, fromRef, fx, fy, fz, toRef, tx, ty, tz, maxCorners) {
    const e = meshes.get(handle);
    const filter = filterFor(e, 0xffff);
    const found = e.query.findPath(fromRef, toRef, v(fx, fy, fz), v(tx, ty, tz), { filter, maxPathPolys: MAX_PATH_POLYS });
    const polys = found.polys;
    try {
      const count = polys.size;
      if (statusFailed(found.status) || count === 0) return { status: 2, corners: [] };
      if ((found.status & DT_PARTIAL_RESULT) || polys.get(count - 1) !== toRef) return { status: 1, corners: [] };
      const s = e.query.findStraightPath(v(fx, fy, fz), v(tx, ty, tz), polys, { maxStraightPathPoints: maxCorners });
      try {
        if (statusFailed(s.status) || s.straightPathCount === 0) return { status: 2, corners: [] };
        if (s.status & DT_BUFFER_TOO_SMALL) return { status: 1, corners: [] };
        const view = s.straightPath.getHeapView();
        return { status: 0, corners: Array.from(view.subarray(0, s.straightPathCount * 3)) };
      } finally {
        s.straightPath.destroy();
        s.straightPathFlags.destroy();
        s.straightPathRefs.destroy();
      }
    } finally {
      polys.destroy();
    }
  },
  // The true nearest point inside a sphere (Detour's own search discounts height over a polygon).
  sample(handle, px, py, pz, maxDistance, mask) {
    const e = meshes.get(handle);
    const p = v(px, py, pz);
    const q = e.query.queryPolygons(p, v(maxDistance, maxDistance, maxDistance), { filter: filterFor(e, mask), maxPolys: MAX_QUERY_POLYS });
    let best = maxDistance * maxDistance, out = null;
    for (const ref of q.polyRefs) {
      const c = e.query.closestPointOnPoly(ref, p);
      if (!c.success) continue;
      const dx = c.closestPoint.x - px, dy = c.closestPoint.y - py, dz = c.closestPoint.z - pz;
      const d2 = dx * dx + dy * dy + dz * dz;
      if (d2 <= best) {
        best = d2;
        out = c.closestPoint;
      }
    }
    return out;
  },
  // { ok, t, nx, ny, nz, lastRef }: t > 1 when the ray reached its end.
  raycast(handle, fromRef, fx, fy, fz, tx, ty, tz) {
    const e = meshes.get(handle);
    const filter = filterFor(e, 0xffff);
    const hit = raycastHit();
    if (!hit) {
      const r = e.query.raycast(fromRef, v(fx, fy, fz), v(tx, ty, tz), { filter });
      const ok = !statusFailed(r.status);
      const t = r.t, end = t <= 1 ? v(fx + (tx - fx) * t, fy, fz + (tz - fz) * t) : v(tx, ty, tz);
      const under = ok ? PhNav.nearest(handle, end.x, end.y, end.z, 0.01, 0.5, 0.01, 0xffff).ref : 0;
      return { ok, t, nx: r.hitNormal.x, ny: r.hitNormal.y, nz: r.hitNormal.z, lastRef: under };
    }
    hit.set_pathCount(0);
    const status = e.query.raw.raycast(fromRef, [fx, fy, fz], [tx, ty, tz], filter.raw, 0, hit, 0);
    const count = hit.get_pathCount();
    return {
      ok: !statusFailed(status), t: hit.get_t(),
      nx: hit.get_hitNormal(0), ny: hit.get_hitNormal(1), nz: hit.get_hitNormal(2),
      lastRef: count > 0 ? hit.get_path(count - 1) : 0,
    };
  },
  height(handle, ref, x, y, z) {
    const r = meshes.get(handle).query.getPolyHeight(ref, v(x, y, z));
    return r.success && Number.isFinite(r.height) ? r.height : NaN;
  },
  // The port has one global generator: seeding it before every draw keeps the game's seed in charge.
  random(handle, mask, seed) {
    const e = meshes.get(handle);
    setRandomSeed(seed);
    const r = e.query.findRandomPoint({ filter: filterFor(e, mask) });
    return r.success && r.randomPolyRef ? r.randomPoint : null;
  },
  area(handle, ref) {
    const r = meshes.get(handle).mesh.getPolyArea(ref);
    return statusFailed(r.status) ? -1 : r.area;
  },
  // { ref, x, y, z }, ref 0 on failure.
  move(handle, fromRef, fx, fy, fz, tx, ty, tz) {
    const e = meshes.get(handle);
    const r = e.query.moveAlongSurface(fromRef, v(fx, fy, fz), v(tx, ty, tz), { filter: filterFor(e, 0xffff), maxVisitedSize: MAX_VISITED });
    if (!r.success || r.visited.length === 0) return { ref: 0, x: 0, y: 0, z: 0 };
    const ref = r.visited[r.visited.length - 1];
    let y = r.resultPosition.y;
    const h = PhNav.height(handle, ref, r.resultPosition.x, y, r.resultPosition.z);
    if (!Number.isNaN(h)) y = h;
    return { ref, x: r.resultPosition.x, y, z: r.resultPosition.z };
  },
};

globalThis.PhNav = PhNav;
