-- b8_sieve.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function sieve(n)
  local f = {}
  for i = 2, n do f[i] = 1 end
  local count = 0
  for i = 2, n do
    if f[i] ~= 0 then
      count = count + 1
      local j = i * i
      while j <= n do f[j] = 0; j = j + i end
    end
  end
  return count
end
local function main()
  local start = now()
  local sum = 0
  for r = 0, 89 do sum = sum + sieve(100000) end
  local time = now() - start
  print("result " .. sum)
  print(string.format("time_ms %.0f", time))
end
main()
