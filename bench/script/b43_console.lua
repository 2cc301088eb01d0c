-- b43_console.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- The first token of the text and the rest after the spaces that follow it.
local function nextToken(text)
  local first, last = text:find("^ *[^ ]*")
  local token = text:sub(first, last):gsub("^ +", "")
  local rest = text:sub(last + 1):gsub("^ +", "")
  return token, rest
end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local function trim(text)
  return (text:gsub("^%s+", ""):gsub("%s+$", ""))
end

local function strstr(text, part)
  local at = text:find(part, 1, true)
  return at and at - 1 or -1
end

replies, replyLength, lastReply, downs = 0, 0, "", 0
hp, x, y, bag, option = {}, {}, {}, {}, {}

local function reply(text)
  replies = replies + 1
  replyLength = (replyLength * 31 + #text) % 65521
  lastReply = text
end

local function runCommand(line)
  local verb, rest = nextToken(line)
  local lower = verb:lower()
  if lower == "give" then
    local who, amount
    who, rest = nextToken(rest)
    amount, rest = nextToken(rest)
    local item = rest:lower()
    local key = who .. "_" .. item
    bag[key] = (bag[key] or 0) + tonumber(amount)
    reply("gave " .. amount .. " " .. item .. " to " .. who .. " (" .. bag[key] .. " now)")
  elseif lower == "move" then
    local who, dx, dy
    who, rest = nextToken(rest)
    dx, rest = nextToken(rest)
    dy, rest = nextToken(rest)
    x[who] = x[who] + tonumber(dx)
    y[who] = y[who] + tonumber(dy)
    reply(who .. " at " .. string.format("%.2f", x[who] / 4) .. ", " .. string.format("%.2f", y[who] / 4))
  elseif lower == "hit" then
    local who
    who, rest = nextToken(rest)
    hp[who] = hp[who] - tonumber(rest)
    if hp[who] <= 0 then
      hp[who] = 100
      downs = downs + 1
      reply(who .. " is down")
    else
      reply(who .. " takes " .. rest .. ", health " .. string.format("%.3f", hp[who] / 8) .. " of 12.5")
    end
  elseif lower == "status" or lower == "st" then
    local who = rest:lower()
    if hp[who] == nil then
      reply("no unit " .. who)
    else
      reply(who .. ": health " .. hp[who] .. " at " .. x[who] .. "," .. y[who] .. " medkits " ..
            (bag[who .. "_medkit"] or 0))
    end
  elseif lower == "say" then
    local who
    who, rest = nextToken(rest)
    if strstr(rest:lower(), "help") >= 0 then
      hp[who] = hp[who] + 5 > 100 and 100 or hp[who] + 5
      reply("medic sent to " .. who)
    else
      reply(who .. " says: " .. rest)
    end
  elseif lower == "set" then
    local equals = strstr(rest, "=")
    if equals < 0 then
      reply("usage: set key=value")
    else
      local key = trim(rest:sub(1, equals))
      option[key] = trim(rest:sub(equals + 2))
      reply(key .. " is " .. option[key])
    end
  else
    reply("unknown command: " .. verb)
  end
end

local function main()
  local start = now()
  local names = words("ann bo cy dee eli fay gus hal")
  local items = words("medkit Ammo grenade medkit ration")
  local sayings = {"need help now", "all clear", "HELP me here", "moving up", "enemy spotted north"}
  local verbs = words("GIVE give Move move hit HIT status St say SAY set jump")
  for i = 0, 7 do
    local who = names[i + 1]
    hp[who] = 60 + i * 5
    x[who] = i
    y[who] = 0
  end
  local seed = 3
  local check = 0
  local lines = {}
  for round = 0, 499 do
    local count = 0
    for n = 0, 199 do
      seed = (seed * 75 + 74) % 65537
      local verb = verbs[seed % 12 + 1]
      local who = names[(seed >> 4) % 8 + 1]
      local lower = verb:lower()
      local line
      if lower == "give" then
        line = verb .. " " .. who .. " " .. 1 + (seed >> 7) % 4 .. " " .. items[(seed >> 9) % 5 + 1]
      elseif lower == "move" then
        line = verb .. " " .. who .. " " .. (seed >> 7) % 9 - 4 .. " " .. (seed >> 10) % 7 - 3
      elseif lower == "hit" then
        line = verb .. " " .. who .. " " .. 5 + (seed >> 7) % 30
      elseif lower == "say" then
        line = verb .. " " .. who .. " " .. sayings[(seed >> 7) % 5 + 1]
      elseif lower == "set" then
        line = verb .. " " .. "speed" .. (seed >> 7) % 3 .. " = " .. (seed >> 9) % 50
      else
        line = verb .. " " .. who
      end
      lines[count] = line
      count = count + 1
    end
    for n = 0, count - 1 do runCommand(lines[n]) end
    check = (check * 31 + replyLength + hp["ann"]) % 65521
  end
  local time = now() - start
  print("result " .. check .. " " .. replies .. " " .. downs .. " " .. option["speed1"] .. " " .. bag["bo_medkit"] ..
        " " .. lastReply)
  print(string.format("time_ms %.0f", time))
end
main()
