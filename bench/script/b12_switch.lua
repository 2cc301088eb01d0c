-- b12_switch.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function apply(op, a, b)
  if op == "add" then return a + b
  elseif op == "mul" then return (a * b) % 65521
  elseif op == "mod" then return a % (b + 1)
  elseif op == "min" then if a < b then return a else return b end
  elseif op == "xor" then return a ~ b
  else return a + 2 * b end
end
local function main()
  local ops = { [0] = "add", "mul", "mod", "min", "xor", "max" }
  local start = now()
  local acc = 1
  for i = 0, 7999999 do acc = apply(ops[i % 6], acc, i % 100) % 65521 end
  local time = now() - start
  print("result " .. acc)
  print(string.format("time_ms %.0f", time))
end
main()
