-- b47_stackvm.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local function trim(text) return (text:gsub("^%s+", ""):gsub("%s+$", "")) end

label, code, memory, codeLength = {}, {}, {}, 0

local function records(text)
  local list = {}
  for line in (text .. "\n"):gmatch("(.-)\n") do list[#list + 1] = line end
  return list
end

local function assemble(source)
  label = {}
  local lines = records(source)
  local pc = 0
  for i = 1, #lines do
    local line = trim(lines[i])
    if line:sub(-1) == ":" then
      label[line:sub(1, -2)] = pc
    elseif line ~= "" then
      pc = pc + 1
    end
  end
  pc = 0
  for i = 1, #lines do
    local line = trim(lines[i])
    if line ~= "" and line:sub(-1) ~= ":" then
      local op = words(line)[1]
      if op == "jump" or op == "jumpz" or op == "call" then line = op .. " " .. label[words(line)[2]] end
      code[pc] = line
      pc = pc + 1
    end
  end
  codeLength = pc
end

local function word(text, n)
  local i = 0
  for w in text:gmatch("%S+") do
    if i == n then return w end
    i = i + 1
  end
  return ""
end

local function runMachine(input)
  local stack, returnTo = {}, {}
  local sp, rp, pc, steps = 0, 0, 0, 0
  local output = ""
  stack[sp] = input
  sp = sp + 1
  while pc < codeLength do
    local ins = code[pc]
    pc = pc + 1
    steps = steps + 1
    local op = word(ins, 0)
    if op == "push" then
      stack[sp] = tonumber(word(ins, 1))
      sp = sp + 1
    elseif op == "load" then
      stack[sp] = memory[word(ins, 1)]
      sp = sp + 1
    elseif op == "store" then
      sp = sp - 1
      memory[word(ins, 1)] = stack[sp]
    elseif op == "dup" then
      stack[sp] = stack[sp - 1]
      sp = sp + 1
    elseif op == "drop" then
      sp = sp - 1
    elseif op == "swap" then
      stack[sp - 1], stack[sp - 2] = stack[sp - 2], stack[sp - 1]
    elseif op == "add" then
      sp = sp - 1
      stack[sp - 1] = (stack[sp - 1] + stack[sp]) % 1000000
    elseif op == "sub" then
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] - stack[sp]
    elseif op == "mul" then
      sp = sp - 1
      stack[sp - 1] = (stack[sp - 1] * stack[sp]) % 1000000
    elseif op == "mod" then
      sp = sp - 1
      stack[sp - 1] = math.fmod(stack[sp - 1], stack[sp])
    elseif op == "less" then
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] < stack[sp] and 1 or 0
    elseif op == "jump" then
      pc = tonumber(word(ins, 1))
    elseif op == "jumpz" then
      sp = sp - 1
      if stack[sp] == 0 then pc = tonumber(word(ins, 1)) end
    elseif op == "call" then
      returnTo[rp] = pc
      rp = rp + 1
      pc = tonumber(word(ins, 1))
    elseif op == "return" then
      if rp == 0 then break end
      rp = rp - 1
      pc = returnTo[rp]
    elseif op == "print" then
      sp = sp - 1
      output = output .. " " .. stack[sp]
    else
      print("unknown instruction " .. ins)
      return ""
    end
  end
  return steps .. output
end

local function main()
  local start = now()
  local source =
"   push 2\n" ..
  "   store n\n" ..
  "   push 0\n" ..
  "   store count\n" ..
  "   push 0\n" ..
  "   store squares\n" ..
  "   store limit\n" ..
  "next:\n" ..
  "   load n\n" ..
  "   load limit\n" ..
  "   less\n" ..
  "   jumpz done\n" ..
  "   push 2\n" ..
  "   store d\n" ..
  "trial:\n" ..
  "   load d\n" ..
  "   load d\n" ..
  "   mul\n" ..
  "   load n\n" ..
  "   swap\n" ..
  "   less\n" ..
  "   push 1\n" ..
  "   swap\n" ..
  "   sub\n" ..
  "   jumpz prime\n" ..
  "   load n\n" ..
  "   load d\n" ..
  "   mod\n" ..
  "   jumpz composite\n" ..
  "   load d\n" ..
  "   push 1\n" ..
  "   add\n" ..
  "   store d\n" ..
  "   jump trial\n" ..
  "prime:\n" ..
  "   load count\n" ..
  "   push 1\n" ..
  "   add\n" ..
  "   store count\n" ..
  "   load n\n" ..
  "   dup\n" ..
  "   mul\n" ..
  "   load squares\n" ..
  "   add\n" ..
  "   store squares\n" ..
  "composite:\n" ..
  "   load n\n" ..
  "   push 1\n" ..
  "   add\n" ..
  "   store n\n" ..
  "   jump next\n" ..
  "done:\n" ..
  "   load count\n" ..
  "   print\n" ..
  "   load squares\n" ..
  "   print\n" ..
  "   load limit\n" ..
  "   call digits\n" ..
  "   print\n" ..
  "   return\n" ..
  "digits:\n" ..
  "   store rest\n" ..
  "   push 0\n" ..
  "   store sum\n" ..
  "more:\n" ..
  "   push 0\n" ..
  "   load rest\n" ..
  "   less\n" ..
  "   jumpz last\n" ..
  "   load rest\n" ..
  "   push 10\n" ..
  "   mod\n" ..
  "   load sum\n" ..
  "   add\n" ..
  "   store sum\n" ..
  "   load rest\n" ..
  "   dup\n" ..
  "   push 10\n" ..
  "   mod\n" ..
  "   sub\n" ..
  "   store rest\n" ..
  "   load rest\n" ..
  "   push 0\n" ..
  "   less\n" ..
  "   jumpz cut\n" ..
  "   jump more\n" ..
  "cut:\n" ..
  "   load rest\n" ..
  "   push 10\n" ..
  "   call tenth\n" ..
  "   store rest\n" ..
  "   jump more\n" ..
  "tenth:\n" ..
  "   store step\n" ..
  "   store whole\n" ..
  "   push 0\n" ..
  "   store tens\n" ..
  "count:\n" ..
  "   load whole\n" ..
  "   jumpz counted\n" ..
  "   load whole\n" ..
  "   load step\n" ..
  "   sub\n" ..
  "   store whole\n" ..
  "   load tens\n" ..
  "   push 1\n" ..
  "   add\n" ..
  "   store tens\n" ..
  "   jump count\n" ..
  "counted:\n" ..
  "   load tens\n" ..
  "   return\n" ..
  "last:\n" ..
  "   load sum\n" ..
  "   return"
  assemble(source)
  local check, steps = 0, 0
  local out
  for round = 0, 24 do
    out = runMachine(100 + round * 37)
    local w = words(out)
    steps = (steps + tonumber(w[1])) % 1000000
    check = (check * 13 + tonumber(w[2]) + tonumber(w[3]) + tonumber(w[4])) % 1000003
  end
  local time = now() - start
  print("result " .. check .. " " .. steps .. " " .. codeLength .. " " .. out)
  print(string.format("time_ms %.0f", time))
end
main()
