-- b5_methods.lua
local CounterBase = {}; CounterBase.__index = CounterBase
function CounterBase.inc(self, n) self.count = self.count + n; return self.count end
local Counter = setmetatable({}, CounterBase); Counter.__index = Counter
function Counter.inc(self, n) return CounterBase.inc(self, n * 2) end
local function main()
  local c = setmetatable({ count = 0 }, Counter)
  local r
  for i = 0, 999999 do r = c:inc(1) end
  print(r)
end
main()
