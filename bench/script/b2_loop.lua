-- b2_loop.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function main()
  local start = now()
  local sum = 0
  for r = 0, 7 do
    for i = 0, 9999999 do sum = (sum + i * i) % 1000003 end
  end
  local time = now() - start
  print("result " .. sum)
  print(string.format("time_ms %.0f", time))
end
main()
