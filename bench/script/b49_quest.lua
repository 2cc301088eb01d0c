-- b49_quest.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local function records(text)
  local list = {}
  for line in (text .. "\n"):gmatch("(.-)\n") do list[#list + 1] = line end
  return list
end

questState, questNeeded, questProgress, questPatience, questThanks = {}, {}, {}, {}, {}
giver, task = {}, {}
gold, reputation = 0, 0

local Quest = {}

Quest.Quest_idle_talk = function(q, arg)
  questState[q] = "offered"
  return giver[q] .. " offers the task of " .. task[q]
end

Quest.Quest_idle_other = function(q, arg)
  return giver[q] .. " ignores the " .. arg
end

Quest.Quest_offered_talk = function(q, arg)
  questState[q] = "active"
  questNeeded[q] = 2 + q % 4
  questProgress[q] = 0
  questPatience[q] = 3 + arg % 5
  return giver[q] .. " asks for " .. questNeeded[q] .. " " .. task[q]
end

Quest.Quest_offered_wait = function(q, arg)
  questState[q] = "idle"
  return giver[q] .. " gives up waiting"
end

Quest.Quest_offered_other = function(q, arg)
  return giver[q] .. " still waits for an answer"
end

Quest.Quest_active_kill = function(q, arg)
  questProgress[q] = questProgress[q] + 1
  if questProgress[q] >= questNeeded[q] then
    questState[q] = "ready"
    return "the " .. task[q] .. " are done for " .. giver[q]
  end
  return questProgress[q] .. "/" .. questNeeded[q] .. " " .. task[q]
end

Quest.Quest_active_talk = function(q, arg)
  return giver[q] .. " wants " .. (questNeeded[q] - questProgress[q]) .. " more " .. task[q]
end

Quest.Quest_active_wait = function(q, arg)
  questPatience[q] = questPatience[q] - 1
  if questPatience[q] > 0 then return giver[q] .. " grows impatient" end
  questState[q] = "failed"
  return giver[q] .. " calls off the task"
end

Quest.Quest_active_other = function(q, arg)
  return "nothing changes for " .. task[q]
end

Quest.Quest_ready_talk = function(q, arg)
  questState[q] = "done"
  questThanks[q] = 0
  gold = gold + 10 * questNeeded[q]
  reputation = reputation + 1
  return giver[q] .. " pays " .. 10 * questNeeded[q] .. " gold"
end

Quest.Quest_ready_give = function(q, arg)
  questState[q] = "done"
  questThanks[q] = 0
  gold = gold + 12 * questNeeded[q] + arg % 7
  reputation = reputation + 2
  return giver[q] .. " takes the gift and pays well"
end

Quest.Quest_ready_other = function(q, arg)
  return giver[q] .. " waits to be told"
end

Quest.Quest_done_talk = function(q, arg)
  questThanks[q] = questThanks[q] + 1
  if questThanks[q] >= 3 then
    questState[q] = "idle"
    return giver[q] .. " has new work"
  end
  return giver[q] .. " thanks you again"
end

Quest.Quest_done_other = function(q, arg)
  return ""
end

Quest.Quest_failed_talk = function(q, arg)
  questState[q] = "idle"
  reputation = reputation - 1
  return giver[q] .. " will not forget this"
end

Quest.Quest_failed_other = function(q, arg)
  return giver[q] .. " turns away"
end

local function handleEvent(q, event, arg)
  local handler = "Quest_" .. questState[q] .. "_" .. event
  if Quest[handler] ~= nil then return Quest[handler](q, arg) end
  return Quest["Quest_" .. questState[q] .. "_other"](q, event)
end

local function main()
  local start = now()
  local givers = words("Mira Tob Ulla Varn Wes Yara")
  local tasks = words("wolves bandits crates letters herbs rats")
  local events = words("talk kill kill wait give talk kill")
  local quests = 12
  for q = 0, quests - 1 do
    questState[q] = "idle"
    giver[q] = givers[q % 6 + 1]
    task[q] = tasks[(q * 5) % 6 + 1]
  end
  gold, reputation = 0, 0
  local seed = 17
  local check, lines, wordTotal = 0, 0, 0
  local journal
  for round = 0, 5999 do
    journal = ""
    for e = 0, 59 do
      seed = (seed * 75 + 74) % 65537
      local q = seed % quests
      local event = events[(seed >> 4) % 7 + 1]
      local line = handleEvent(q, event, seed % 100)
      if line ~= "" then journal = journal == "" and line or journal .. "\n" .. line end
    end
    local list = journal == "" and {} or records(journal)
    for r = 1, #list do
      wordTotal = (wordTotal + #words(list[r])) % 1000000
      check = (check * 31 + #list[r]) % 1000003
    end
    lines = lines + #list
  end
  local states = ""
  for q = 0, quests - 1 do states = states .. questState[q]:sub(1, 1) end
  local time = now() - start
  print("result " .. check .. " " .. lines .. " " .. wordTotal .. " " .. gold .. " " .. reputation .. " " ..
        states .. " " .. records(journal)[1])
  print(string.format("time_ms %.0f", time))
end
main()
