-- b16_objects.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
movers = {}

local Mover = {}
Mover.__index = Mover

function Mover:step()
  self.x = (self.x + self.speed) % 1000
  self.hits = self.hits + 1
  self.trail[self.hits % 4] = self.x
  return self.x
end

function Mover:score()
  return self.hits + self.trail[0] + self.trail[1] + self.trail[2] + self.trail[3]
end

local function spawnMover(set, slot, seed)
  local mover = setmetatable({}, Mover)
  mover.x = seed % 1000
  mover.speed = seed % 7 + 1
  mover.hits = 0
  mover.trail = {[0] = 0, 0, 0, 0}
  set[#set + 1] = mover
  movers[slot] = mover
end

local function remove(set, object)
  for i = 1, #set do
    if set[i] == object then table.remove(set, i) return end
  end
end

local function main()
  local start = now()
  local set = {}
  for i = 0, 299 do spawnMover(set, i, i * 31) end
  local total = 0
  for round = 0, 5999 do
    for k = 1, #set do total = (total + set[k]:step()) % 1000003 end
    local slot = (round * 37) % 300
    total = (total + movers[slot]:score()) % 1000003
    remove(set, movers[slot])
    spawnMover(set, slot, round)
  end
  total = (total + #set) % 1000003
  local time = now() - start
  print("result " .. total)
  print(string.format("time_ms %.0f", time))
end
main()
