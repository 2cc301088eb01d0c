-- b15_dispatch.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- The unit 'index' of a text whose units are separated by the one character 'sep'.
local function getUnit(text, index, sep)
  local from = 1
  for _ = 1, index do
    local at = string.find(text, sep, from, true)
    if not at then return "" end
    from = at + 1
  end
  local at = string.find(text, sep, from, true)
  if at then return string.sub(text, from, at - 1) end
  return string.sub(text, from)
end

local function getUnitCount(text, sep)
  if text == "" then return 0 end
  local count, from = 1, 1
  while true do
    local at = string.find(text, sep, from, true)
    if not at then return count end
    count, from = count + 1, at + 1
  end
end

local function strreplace(text, from, to)
  if from == "" then return text end
  local parts, walk = {}, 1
  while true do
    local at = string.find(text, from, walk, true)
    if not at then break end
    parts[#parts + 1] = string.sub(text, walk, at - 1)
    parts[#parts + 1] = to
    walk = at + #from
  end
  parts[#parts + 1] = string.sub(text, walk)
  return table.concat(parts)
end

local function main()
  local start = now()
  local program = table.concat({"add 17", "mul 3", "cat xy", "rep xy yx", "len", "sub 5", "cat abc", "word 3",
                                "rep b bb", "mul 7", "cut 12", "word 5", "add 101", "rep yxa q"}, "\t")
  local sentence = "the quick brown fox jumps over the lazy dog"
  local count = getUnitCount(program, "\t")
  local acc, text = 1, ""
  for step = 0, 149999 do
    local record = getUnit(program, step % count, "\t")
    local arg = getUnit(record, 1, " ")
    local op = getUnit(record, 0, " ")
    if op == "add" then
      acc = (acc + tonumber(arg)) % 65521
    elseif op == "sub" then
      acc = (acc - tonumber(arg) + 65521) % 65521
    elseif op == "mul" then
      acc = (acc * tonumber(arg)) % 65521
    elseif op == "cat" then
      text = string.sub(arg .. text, 1, 24)
    elseif op == "rep" then
      text = strreplace(text, arg, getUnit(record, 2, " "))
    elseif op == "len" then
      acc = (acc + #text) % 65521
    elseif op == "word" then
      acc = (acc + #getUnit(sentence, (acc + tonumber(arg)) % 9, " ")) % 65521
    elseif op == "cut" then
      text = string.sub(text, 1, tonumber(arg))
    end
  end
  local time = now() - start
  print("result " .. acc .. " " .. text)
  print(string.format("time_ms %.0f", time))
end
main()
