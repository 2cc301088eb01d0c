-- b63_dialogue.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 5
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local dialogue = table.concat({
  "# the town gate",
  "node\tgate\tGuard\tHalt, <name>. State your business.",
  "opt\tgate\tmarket\tpass\tadd rep 1\tShow the pass",
  "opt\tgate\tbribe\tgold>4\tadd gold -5\tOffer some coin",
  "opt\tgate\tfight\t-\tadd rep -2\tDraw your sword",
  "opt\tgate\tend\t-\t-\tWalk away",
  "node\tbribe\tGuard\tCoin speaks, <name>. In you go, quietly.",
  "opt\tbribe\tmarket\t-\tset bribed 1\tThank him",
  "node\tfight\tGuard\tGuards! Seize <name>!",
  "opt\tfight\tcell\trep<1\tset jailed 1\tSurrender",
  "opt\tfight\tgate\trep>0\tadd rep -1\tApologise",
  "opt\tfight\tend\t-\tadd gold -1\tRun",
  "node\tcell\tJailer\tYou will wait here until morning, <name>.",
  "opt\tcell\tgate\t-\tset jailed 0 add rep 1\tWait",
  "opt\tcell\tmarket\tgold>1\tadd gold -2 set jailed 0\tBribe the jailer",
  "",
  "# the market",
  "node\tmarket\tTrader\tFine wares for a fine traveller like <name>!",
  "opt\tmarket\tbuy\tgold>2\tadd gold -3 add wares 1\tBuy a lamp",
  "opt\tmarket\tsell\twares>0\tadd wares -1 add gold 2\tSell a lamp",
  "opt\tmarket\trumour\t!heard\tset heard 1\tAsk for news",
  "opt\tmarket\tend\t-\t-\tLeave",
  "node\tbuy\tTrader\tA fine choice. Anything else, <name>?",
  "opt\tbuy\tmarket\t-\tadd rep 1\tLook again",
  "opt\tbuy\tend\t-\t-\tLeave",
  "node\tsell\tTrader\tI can give you two coins for it.",
  "opt\tsell\tmarket\t-\t-\tAgree",
  "node\trumour\tTrader\tThey say the old mill hides a key, <name>.",
  "opt\trumour\tmill\t-\t-\tGo to the mill",
  "opt\trumour\tmarket\t-\t-\tIgnore it",
  "node\tmill\tMiller\tNobody comes up here. What do you want?",
  "opt\tmill\tmarket\tkey\tadd gold 4 set key 0\tSell him the key",
  "opt\tmill\tmill\t!key\tset key 1\tSearch the loft",
  "opt\tmill\tgate\t-\t-\tGo back to town",
  "node\tend\tNarrator\t<name> goes on along the road.",
}, "\n")

local function split(text, separator)
  local parts = {}
  for part in (text .. separator):gmatch("(.-)" .. separator) do parts[#parts + 1] = part end
  return parts
end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local nodes = {}

local function loadDialogue(text)
  nodes = {}
  for _, record in ipairs(split(text, "\n")) do
    local field = split(record, "\t")
    local kind, id = field[1], field[2]
    if kind == "node" then
      nodes[id] = { speaker = field[3], line = field[4], options = {} }
    elseif kind == "opt" then
      local options = nodes[id].options
      options[#options + 1] = { target = field[3], condition = field[4], effects = field[5], label = field[6] }
    end
  end
end

local var = {}

local function holds(condition)
  if condition == "-" then return true end
  if condition:sub(1, 1) == "!" then return var[condition:sub(2)] == 0 end
  local name, value = condition:match("^(.-)>(.*)$")
  if name then return var[name] > tonumber(value) end
  name, value = condition:match("^(.-)<(.*)$")
  if name then return var[name] < tonumber(value) end
  return var[condition] ~= 0
end

local function applyEffects(effects)
  if effects == "-" then return end
  local list = words(effects)
  for w = 1, #list, 3 do
    local op, name, value = list[w], list[w + 1], tonumber(list[w + 2])
    if op == "add" then
      var[name] = var[name] + value
    elseif op == "set" then
      var[name] = value
    end
  end
end

local letters, wordCount, endings = 0, 0, 0
local said = { Guard = 0, Trader = 0, Jailer = 0, Miller = 0 }

local function converse(name)
  local check, steps = 0, 0
  local node, pick = "gate", nil
  local state = "enter"
  while state ~= "done" do
    if state == "enter" then
      steps = steps + 1
      if node == "end" or steps > 30 then state = "leave" else state = "speak" end
    elseif state == "speak" then
      local line = nodes[node].line:gsub("<name>", name)
      said[nodes[node].speaker] = said[nodes[node].speaker] + 1
      letters = letters + #line
      wordCount = wordCount + #words(line)
      state = "choose"
    elseif state == "choose" then
      local offer = {}
      local options = nodes[node].options
      for k = 1, #options do
        if holds(options[k].condition) then offer[#offer + 1] = k end
      end
      if #offer == 0 then
        state = "leave"
      else
        pick = offer[rand(#offer) + 1]
        state = "apply"
      end
    elseif state == "apply" then
      local option = nodes[node].options[pick]
      applyEffects(option.effects)
      check = (check * 31 + #option.label + steps) % 65521
      node = option.target
      state = "enter"
    elseif state == "leave" then
      if node == "end" then
        local line = nodes[node].line:gsub("<name>", name)
        letters = letters + #line
        endings = endings + 1
      end
      state = "done"
    end
  end
  return (check * 7 + steps) % 65521
end

local start = now()
local check = 0
local names = words("Ann Bo Cyrus Dagny Evert Fen Gilda Hal")
local vars = words("gold rep pass bribed jailed wares heard key")
for round = 0, 39 do
  loadDialogue(dialogue)
  for t = 0, 1499 do
    for _, v in ipairs(vars) do var[v] = 0 end
    var.gold = rand(10)
    var.pass = rand(3) == 0 and 1 or 0
    check = (check * 3 + converse(names[rand(8) + 1])) % 65521
    check = (check + var.gold + 1000 + var.rep * 2 + 1000 + var.wares) % 65521
  end
end
local time = now() - start
print("result " .. math.floor(letters / 1000) .. " " .. math.floor(wordCount / 1000) .. " " .. endings .. " " ..
  said.Guard .. " " .. said.Trader .. " " .. said.Jailer .. " " .. said.Miller .. " " .. check)
print(string.format("time_ms %d", math.floor(time)))
