-- b24_switch.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(line)
  local list = {}
  for word in string.gmatch(line, "%S+") do list[#list + 1] = word end
  return list
end

local function main()
  local start = now()
  local lines = {"MOVE north 3", "attack Goblin", "wait", "Move east 12", "pick up shiny stone",
                 "say hello there friend", "ATTACK troll", "move south 7", "look", "drop stone"}
  local x, y, score, said = 0, 0, 0, 0
  for i = 0, 399999 do
    local line = lines[i % 10 + 1]
    local w = words(line)
    local command = string.lower(w[1])
    if command == "move" then
      local steps = tonumber(w[3])
      local direction = w[2]
      if direction == "north" then
        y = y + steps
      elseif direction == "south" then
        y = y - steps
      elseif direction == "east" or direction == "west" then
        x = x + (#direction == 4 and steps or -steps)
      end
    elseif command == "attack" then
      local k = #w[2] % 3
      if k == 0 then score = score + 5 elseif k == 1 then score = score + 3 else score = score + 1 end
    elseif command == "say" then
      said = said + #w - 1
    elseif command == "wait" or command == "look" then
      score = score + #w
    else
      local n = #w
      if n == 2 then
        score = score + #(string.match(line, "^%S+%s+(.*)$"))
      elseif n == 4 then
        score = score - 2
      else
        score = score + 7
      end
    end
    x = math.fmod(x, 1000)
    y = math.fmod(y, 1000)
  end
  local time = now() - start
  print("result " .. x .. " " .. y .. " " .. score .. " " .. said)
  print(string.format("time_ms %.0f", time))
end
main()
