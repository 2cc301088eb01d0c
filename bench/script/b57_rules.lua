-- b57_rules.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 17
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local function words(text)
  local out = {}
  for word in text:gmatch("[^ ]+") do out[#out + 1] = word end
  return out
end

local rules = {}
local function addRule(text)
  local arrow = text:find(" => ", 1, true)
  local left = text:sub(1, arrow - 1)
  local rule = { conclusion = text:sub(arrow + 4), premises = {} }
  local a = left:find(" & ", 1, true)
  while a do
    rule.premises[#rule.premises + 1] = left:sub(1, a - 1)
    left = left:sub(a + 3)
    a = left:find(" & ", 1, true)
  end
  rule.premises[#rule.premises + 1] = left
  rules[#rules + 1] = rule
end

local known, factsOf = {}, {}
local factTotal, derived = 0, 0

local function addFact(fact)
  if known[fact] then return false end
  known[fact] = true
  local relation = fact:match("^[^ ]+")
  local list = factsOf[relation]
  list[#list + 1] = fact
  factTotal = factTotal + 1
  return true
end

local function matchFact(pattern, fact, bindings)
  local want, have = words(pattern), words(fact)
  if #want ~= #have then return nil end
  local out = bindings
  for i = 2, #want do
    local w, h = want[i], have[i]
    if w:sub(1, 1) == "?" then
      local bound = out[w]
      if bound == nil then
        if out == bindings then
          out = {}
          for k, v in pairs(bindings) do out[k] = v end
        end
        out[w] = h
      elseif bound ~= h then
        return nil
      end
    elseif w ~= h then
      return nil
    end
  end
  return out
end

local function substitute(pattern, bindings)
  local parts = words(pattern)
  for i = 2, #parts do
    if parts[i]:sub(1, 1) == "?" then parts[i] = bindings[parts[i]] end
  end
  return table.concat(parts, " ")
end

local function prove(rule, step, bindings)
  if step > #rule.premises then
    if addFact(substitute(rule.conclusion, bindings)) then derived = derived + 1 end
    return
  end
  local pattern = rule.premises[step]
  local parts = words(pattern)
  if parts[1] == "differ" then
    if bindings[parts[2]] ~= bindings[parts[3]] then prove(rule, step + 1, bindings) end
    return
  end
  local list = factsOf[parts[1]]
  local i = 1
  while i <= #list do
    local next = matchFact(pattern, list[i], bindings)
    if next then prove(rule, step + 1, next) end
    i = i + 1
  end
end

local function makeWorld(people)
  for _, relation in ipairs(words("parent ancestor sibling nephew grand trait carrier")) do
    for _, fact in ipairs(factsOf[relation] or {}) do known[fact] = nil end
    factsOf[relation] = {}
  end
  factTotal = 0
  for p = 1, people - 1 do addFact("parent p" .. rand(p) .. " p" .. p) end
  local p = 0
  while p < people do
    addFact("trait p" .. p .. " t" .. rand(6))
    p = p + 1 + rand(4)
  end
  addFact("carrier t" .. rand(3))
  addFact("carrier t" .. 3 + rand(3))
end

local function main()
  local start = now()
  addRule("parent ?a ?b => ancestor ?a ?b")
  addRule("ancestor ?a ?b & parent ?b ?c => ancestor ?a ?c")
  addRule("parent ?p ?a & parent ?p ?b & differ ?a ?b => sibling ?a ?b")
  addRule("sibling ?a ?b & parent ?a ?c => nephew ?c ?b")
  addRule("parent ?a ?b & parent ?b ?c => grand ?a ?c")
  addRule("trait ?a ?t & carrier ?t & parent ?a ?b => trait ?b ?t")
  local passes, check, named = 0, 0, 0
  for world = 0, 9 do
    makeWorld(50 + world * 4)
    local before = -1
    while before ~= factTotal do
      before = factTotal
      for _, rule in ipairs(rules) do prove(rule, 1, {}) end
      passes = passes + 1
    end
    for q = 1, 8 do
      local who = " p" .. rand(50) .. " "
      for _, fact in ipairs(factsOf.ancestor) do
        if (" " .. fact .. " "):find(who, 1, true) then named = named + 1 end
      end
    end
    check = (check * 7 + #factsOf.ancestor * 3 + #factsOf.nephew) % 65521
  end
  local time = now() - start
  print("result " .. derived .. " " .. passes .. " " .. named .. " " .. check .. " " .. factTotal .. " " ..
        #factsOf.sibling .. " " .. #factsOf.trait .. " " .. factsOf.nephew[#factsOf.nephew])
  print(string.format("time_ms %.0f", time))
end
main()
