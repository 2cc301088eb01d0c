-- b5_methods.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local CounterBase = {}; CounterBase.__index = CounterBase
function CounterBase.inc(self, n) self.count = self.count + n; return self.count end
local Counter = setmetatable({}, CounterBase); Counter.__index = Counter
function Counter.inc(self, n) return CounterBase.inc(self, n * 2) end
local function main()
  local c = setmetatable({ count = 0 }, Counter)
  local start = now()
  local r
  for i = 0, 7999999 do r = c:inc(1) end
  local time = now() - start
  print("result " .. r)
  print(string.format("time_ms %.0f", time))
end
main()
