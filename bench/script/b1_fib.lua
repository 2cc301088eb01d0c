-- b1_fib.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local start = now()
local result = fib(35)
local time = now() - start
print("result " .. result)
print(string.format("time_ms %.0f", time))
