-- b7_tak.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function tak(x, y, z)
  if y < x then return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) end
  return z
end
local function main()
  local start = now()
  local sum = 0
  for r = 0, 399 do sum = sum + tak(18, 12, 6) end
  local time = now() - start
  print("result " .. sum)
  print(string.format("time_ms %.0f", time))
end
main()
