-- b11_globals.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function main()
  local start = now()
  benchTable = {}
  for i = 0, 999 do benchTable["key" .. i] = i end
  local sum = 0
  for r = 0, 1999 do
    for i = 0, 999 do
      local k = "key" .. (i * 7 + r) % 1000
      benchTable[k] = (benchTable[k] + r) % 65521
      sum = (sum + benchTable[k]) % 1000003
    end
  end
  local time = now() - start
  print("result " .. sum)
  print(string.format("time_ms %.0f", time))
end
main()
