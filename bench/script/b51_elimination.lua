-- b51_elimination.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 41
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local function inverseOf(a)
  local result, base, e = 1, a, 249
  while e > 0 do
    if e & 1 ~= 0 then result = (result * base) % 251 end
    base = (base * base) % 251
    e = e >> 1
  end
  return result
end

local function solveSystem(n)
  local answer, m = {}, {}
  for j = 0, n - 1 do answer[j] = rand(251) end
  for i = 0, n - 1 do
    local row, sum = {}, 0
    m[i] = row
    for j = 0, n - 1 do
      if rand(5) == 0 then row[j] = 0 else row[j] = rand(251) end
      sum = (sum + row[j] * answer[j]) % 251
    end
    row[n] = sum
  end
  local det = 1
  for col = 0, n - 1 do
    local pivot = col
    while pivot < n and m[pivot][col] == 0 do pivot = pivot + 1 end
    if pivot == n then return "singular" end
    if pivot ~= col then
      for j = col, n do m[col][j], m[pivot][j] = m[pivot][j], m[col][j] end
      det = (251 - det) % 251
    end
    det = (det * m[col][col]) % 251
    local scale = inverseOf(m[col][col])
    local pivotRow = m[col]
    for j = col, n do pivotRow[j] = (pivotRow[j] * scale) % 251 end
    for i = 0, n - 1 do
      local row = m[i]
      local factor = row[col]
      if i ~= col and factor ~= 0 then
        for j = col, n do row[j] = (row[j] + (251 - factor) * pivotRow[j]) % 251 end
      end
    end
  end
  local wrong, text = 0, ""
  for j = 0, n - 1 do
    if m[j][n] ~= answer[j] then wrong = wrong + 1 end
    text = text .. " " .. m[j][n]
  end
  return det .. " " .. wrong .. text, det, wrong
end

local function main()
  local start = now()
  local singular, wrong, check, last = 0, 0, 0, ""
  for round = 0, 2999 do
    for n = 3, 12 do
      local outcome, det, bad = solveSystem(n)
      if outcome == "singular" then
        singular = singular + 1
      else
        wrong = wrong + bad
        check = (check * 7 + det) % 65521
        last = outcome
      end
    end
  end
  local time = now() - start
  print("result " .. check .. " " .. singular .. " " .. wrong .. " " .. last)
  print(string.format("time_ms %.0f", time))
end
main()
