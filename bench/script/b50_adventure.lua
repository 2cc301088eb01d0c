-- b50_adventure.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local function wordsFrom(text, first)
  local list = words(text)
  return table.concat(list, " ", first + 1, #list)
end

local seed = 29
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local adjectives = words("dusty dark narrow flooded quiet cold mossy ruined")
local places = words("hall cellar passage vault kitchen chapel library armoury gallery")
local nouns = words("lamp key rope coin map bread sword shield bottle gem")
local directions = { "north", "south", "east", "west" }
local rooms, here, pack, carried = {}, nil, {}, 0
local moves, taken = 0, 0

local function removeFrom(set, item)
  for i = 1, #set do
    if set[i] == item then table.remove(set, i); return end
  end
end

local function buildWorld(round)
  rooms = {}
  for y = 0, 4 do
    for x = 0, 5 do
      rooms[x * 10 + y] = { title = adjectives[(x * 3 + y * 5 + round) % 8 + 1] .. " " ..
                                    places[(x + y * 6 + round) % 9 + 1], exit = {}, items = {} }
    end
  end
  for y = 0, 4 do
    for x = 0, 5 do
      local room = rooms[x * 10 + y]
      if x < 5 and rand(4) > 0 then
        room.exit.east = rooms[(x + 1) * 10 + y]
        rooms[(x + 1) * 10 + y].exit.west = room
      end
      if y < 4 and rand(4) > 0 then
        room.exit.south = rooms[x * 10 + y + 1]
        rooms[x * 10 + y + 1].exit.north = room
      end
    end
  end
  for i = 0, 17 do
    local item = { noun = nouns[(i * 7 + round) % 10 + 1], weight = 1 + i % 4 }
    local x = rand(6)
    local y = rand(5)
    local set = rooms[x * 10 + y].items
    set[#set + 1] = item
  end
  here = rooms[0]
  pack = {}
  carried = 0
end

local function nounsOf(set)
  local list = {}
  for i = 1, #set do list[i] = set[i].noun end
  return table.concat(list, ", ")
end

local function describe(room)
  local text = "You are in the " .. room.title .. ". Exits:"
  for d = 1, 4 do
    if room.exit[directions[d]] then text = text .. " " .. directions[d] end
  end
  if #room.items > 0 then text = text .. ". You see " .. nounsOf(room.items) end
  return text .. "."
end

local function findItem(set, noun)
  for i = 1, #set do
    if set[i].noun == noun then return set[i] end
  end
  return nil
end

local function move(dir)
  local nextRoom = here.exit[dir]
  if not nextRoom then return "You cannot go " .. dir .. "." end
  here = nextRoom
  moves = moves + 1
  return describe(here)
end

local function take(noun)
  local item = findItem(here.items, noun)
  if not item then return "There is no " .. noun .. " here." end
  if carried + item.weight > 7 then return "The " .. noun .. " is too heavy to carry as well." end
  removeFrom(here.items, item)
  pack[#pack + 1] = item
  carried = carried + item.weight
  taken = taken + 1
  return "Taken: " .. noun .. "."
end

local function drop(noun)
  local item = findItem(pack, noun)
  if not item then return "You have no " .. noun .. "." end
  removeFrom(pack, item)
  here.items[#here.items + 1] = item
  carried = carried - item.weight
  return "Dropped: " .. noun .. "."
end

local function examine(noun)
  local item = findItem(pack, noun) or findItem(here.items, noun)
  if not item then return "You see no " .. noun .. " here." end
  return "The " .. noun .. " weighs " .. item.weight .. "."
end

local moveVerbs = { n = "north", north = "north", s = "south", south = "south", e = "east", east = "east",
                    w = "west", west = "west" }

local function runCommand(line)
  local list = words(line)
  local verb = list[1]
  local rest = wordsFrom(line, 1)
  if list[2] == "the" then rest = wordsFrom(rest, 1) end
  if moveVerbs[verb] then return move(moveVerbs[verb]) end
  if verb == "go" or verb == "walk" then return move(rest) end
  if verb == "take" or verb == "get" then return take(rest) end
  if verb == "drop" then return drop(rest) end
  if verb == "look" then return describe(here) end
  if verb == "i" or verb == "inventory" then
    if #pack == 0 then return "You carry nothing." end
    return "You carry " .. nounsOf(pack) .. "."
  end
  if verb == "x" or verb == "examine" then return examine(rest) end
  return "You do not know how to " .. verb .. "."
end

local function makeCommand()
  local kind = rand(12)
  local noun = nouns[rand(10) + 1]
  if kind == 0 then return words("n s e w")[rand(4) + 1] end
  if kind == 1 then return "go " .. directions[rand(4) + 1] end
  if kind == 2 then return "walk " .. directions[rand(4) + 1] end
  if kind == 3 then return directions[rand(4) + 1] end
  if kind == 4 then return "take " .. noun end
  if kind == 5 then return "get the " .. noun end
  if kind == 6 then return "drop " .. noun end
  if kind == 7 then return "drop the " .. noun end
  if kind == 8 then return "look" end
  if kind == 9 then return rand(2) ~= 0 and "i" or "inventory" end
  if kind == 10 then return "x " .. noun end
  return "dance"
end

local function main()
  local start = now()
  local check, lines, last = 0, 0, ""
  for round = 0, 239 do
    buildWorld(round)
    for c = 0, 999 do
      local reply = runCommand(makeCommand())
      check = (check * 31 + #reply + #words(reply)) % 65521
      lines = lines + 1
    end
    last = describe(here) .. " " .. runCommand("inventory")
  end
  local time = now() - start
  print("result " .. check .. " " .. lines .. " " .. moves .. " " .. taken .. " " .. last)
  print(string.format("time_ms %.0f", time))
end
main()
