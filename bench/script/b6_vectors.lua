-- b6_vectors.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function split3(a)
  local x, y, z = a:match("^(%S+) (%S+) (%S+)$")
  return tonumber(x), tonumber(y), tonumber(z)
end
local function fmt(x, y, z) return string.format("%g %g %g", x, y, z) end
local function vadd(a, b) local ax, ay, az = split3(a); local bx, by, bz = split3(b); return fmt(ax + bx, ay + by, az + bz) end
local function vscale(a, s) local x, y, z = split3(a); return fmt(x * s, y * s, z * s) end
local function vdot(a, b) local ax, ay, az = split3(a); local bx, by, bz = split3(b); return ax * bx + ay * by + az * bz end
local function vlen(a) local x, y, z = split3(a); return string.format("%g", math.sqrt(x * x + y * y + z * z)) end
local function main()
  local start = now()
  local v, acc = "0 0 0", 0
  for i = 0, 199999 do
    v = vadd(v, "1 2 3")
    local w = vscale(v, 2)
    acc = (acc + vdot(w, "1 1 1")) % 65521
    if i % 1000 == 999 then v = "0 0 0" end
  end
  local time = now() - start
  print(string.format("result %s %d %s", v, acc, vlen("3 4 0")))
  print(string.format("time_ms %.0f", time))
end
main()
