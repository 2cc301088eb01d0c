-- b53_bignum.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function addDigits(a, b)
  local i, j, carry, sum = #a, #b, 0, ""
  while i >= 1 or j >= 1 or carry > 0 do
    local d = carry
    if i >= 1 then d = d + a:byte(i) - 48 end
    if j >= 1 then d = d + b:byte(j) - 48 end
    sum = d % 10 .. sum
    carry = d >= 10 and 1 or 0
    i = i - 1
    j = j - 1
  end
  return sum
end

local function timesSmall(a, k)
  if k == 0 then return "0" end
  local carry, product = 0, ""
  for i = #a, 1, -1 do
    local d = (a:byte(i) - 48) * k + carry
    product = d % 10 .. product
    carry = d // 10
  end
  while carry > 0 do
    product = carry % 10 .. product
    carry = carry // 10
  end
  return product
end

local function multiply(a, b)
  local la, lb = #a, #b
  local column = {}
  for k = 0, la + lb - 1 do column[k] = 0 end
  for i = 0, la - 1 do
    local da = a:byte(la - i) - 48
    if da ~= 0 then
      for j = 0, lb - 1 do
        column[i + j] = column[i + j] + da * (b:byte(lb - j) - 48)
      end
    end
  end
  local product, carry = "", 0
  for k = 0, la + lb - 1 do
    local d = column[k] + carry
    product = d % 10 .. product
    carry = d // 10
  end
  local first = 1
  while first < #product and product:sub(first, first) == "0" do first = first + 1 end
  return product:sub(first)
end

local function digitSum(a)
  local sum = 0
  for i = 1, #a do sum = sum + a:byte(i) - 48 end
  return sum
end

local function main()
  local start = now()
  local check, mismatches, last, factorial = 0, 0, "", ""
  for round = 0, 149 do
    local top = 60 + round % 6 * 5
    factorial = "1"
    for k = 2, top do
      factorial = timesSmall(factorial, k)
      check = (check * 3 + digitSum(factorial)) % 65521
    end
    local a, b = "0", "1"
    for k = 0, 200 + round % 6 * 20 - 1 do
      a, b = b, addDigits(a, b)
    end
    check = (check * 3 + #b + digitSum(b)) % 65521
    local sum = addDigits(factorial, b)
    local left = multiply(sum, sum)
    local right = addDigits(addDigits(multiply(factorial, factorial), timesSmall(multiply(factorial, b), 2)),
                            multiply(b, b))
    if left ~= right then mismatches = mismatches + 1 end
    check = (check * 3 + digitSum(left)) % 65521
    last = left:sub(1, 12) .. " " .. #left
  end
  local time = now() - start
  print("result " .. check .. " " .. mismatches .. " " .. last .. " " .. factorial:sub(1, 20))
  print(string.format("time_ms %.0f", time))
end
main()
