-- b23_vectors_numbers.lua: the same particles with their vectors kept as numbers.
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function text(x, y, z) return string.format("%g %g %g", x, y, z) end

local function main()
  local start = now()
  local count = 20
  local px, py, pz, vx, vy, vz = {}, {}, {}, {}, {}, {}
  for p = 0, count - 1 do
    px[p], py[p], pz[p] = (p * 3) % 64, (p * 5) % 64, 10 + p % 7
    vx[p], vy[p], vz[p] = (p % 5) * 0.125 + 0.5, (p % 3) * 0.25 - 0.25, 0
  end
  local check, bounces = 0, 0
  for step = 0, 2999 do
    for p = 0, count - 1 do
      local ux, uy, uz = vx[p], vy[p], vz[p] - 0.25
      local x, y, z = px[p] + ux * 0.5, py[p] + uy * 0.5, pz[p] + uz * 0.5
      if z < 0 then
        z = -z
        uz = -uz
        bounces = bounces + 1
      end
      if x < 0 or x > 64 then ux = -ux end
      if y < 0 or y > 64 then uy = -uy end
      px[p], py[p], pz[p] = x, y, z
      vx[p], vy[p], vz[p] = ux, uy, uz
      check = math.fmod(check + (x + y * 2 + z * 3) * 16, 65521)
    end
  end
  local time = now() - start
  print(string.format("result %.0f %d %s | %s", check, bounces, text(px[0], py[0], pz[0]), text(vx[7], vy[7], vz[7])))
  print(string.format("time_ms %.0f", time))
end
main()
