-- b9_classes.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local Shape = {}; Shape.__index = Shape
function Shape.grow(self, d) self.size = (self.size + d) % 1000; self.grown = self.grown + 1; return self.size end
function Shape.area(self) return self.size end
local Square = setmetatable({}, Shape); Square.__index = Square
function Square.grow(self, d) local r = Shape.grow(self, d * 2); self.sides = 4; return r end
function Square.area(self) return (self.size * self.size) % 65521 end
local Circle = setmetatable({}, Shape); Circle.__index = Circle
function Circle.area(self) return (self.size * 3) % 65521 + Shape.area(self) end
local function main()
  local a = setmetatable({ size = 1, grown = 0 }, Square)
  local b = setmetatable({ size = 2, grown = 0 }, Circle)
  local start = now()
  local sum = 0
  for i = 0, 1499999 do
    a:grow(i % 7)
    b:grow(i % 5)
    sum = (sum + a:area() + b:area()) % 1000003
  end
  local time = now() - start
  print("result " .. sum .. " " .. a.grown .. " " .. b.size)
  print(string.format("time_ms %.0f", time))
end
main()
