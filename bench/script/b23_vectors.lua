-- b23_vectors.lua: the vectors kept as texts, as the script keeps them.
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function parse(v)
  local x, y, z = string.match(v, "(%S+) (%S+) (%S+)")
  return tonumber(x), tonumber(y), tonumber(z)
end
local function text(x, y, z) return string.format("%g %g %g", x, y, z) end
local function add(a, b)
  local ax, ay, az = parse(a)
  local bx, by, bz = parse(b)
  return text(ax + bx, ay + by, az + bz)
end
local function scale(a, s)
  local x, y, z = parse(a)
  return text(x * s, y * s, z * s)
end
local function dot(a, b)
  local ax, ay, az = parse(a)
  local bx, by, bz = parse(b)
  return ax * bx + ay * by + az * bz
end

local function main()
  local start = now()
  local count = 20
  local pos, vel = {}, {}
  for p = 0, count - 1 do
    pos[p] = text((p * 3) % 64, (p * 5) % 64, 10 + p % 7)
    vel[p] = text((p % 5) * 0.125 + 0.5, (p % 3) * 0.25 - 0.25, 0)
  end
  local gravity = "0 0 -0.25"
  local check, bounces = 0, 0
  for step = 0, 2999 do
    for p = 0, count - 1 do
      local v = add(vel[p], gravity)
      local q = add(pos[p], scale(v, 0.5))
      local x, y, z = parse(q)
      if z < 0 then
        q = text(x, y, -z)
        local vx, vy, vz = parse(v)
        v = text(vx, vy, -vz)
        bounces = bounces + 1
      end
      if x < 0 or x > 64 then
        local vx, vy, vz = parse(v)
        v = text(-vx, vy, vz)
      end
      if y < 0 or y > 64 then
        local vx, vy, vz = parse(v)
        v = text(vx, -vy, vz)
      end
      pos[p] = q
      vel[p] = v
      check = math.fmod(check + dot(q, "1 2 3") * 16, 65521)
    end
  end
  local time = now() - start
  print(string.format("result %.0f %d %s | %s", check, bounces, pos[0], vel[7]))
  print(string.format("time_ms %.0f", time))
end
main()
