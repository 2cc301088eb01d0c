-- objects_made.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

objects = {}

local function main(count)
  local start = now()
  for i = 0, count - 1 do
    local object = {}
    object.index = i
    object.label = "item" .. i
    object.weight = i % 17
    object.kind = "crate"
    objects[i] = object
  end
  local made = now() - start
  local check = 0
  for i = 0, count - 1, 997 do check = check + objects[i].weight end
  start = now()
  for i = 0, count - 1 do objects[i] = nil end
  collectgarbage()
  local deleted = now() - start
  print("result " .. count .. " " .. check)
  print(string.format("made_ms %.0f", made))
  print(string.format("deleted_ms %.0f", deleted))
end
main(100000)
