-- b30_queens.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

colUsed, upUsed, downUsed = {}, {}, {}

local function place(row, n)
  if row == n then return 1 end
  local ways = 0
  for c = 0, n - 1 do
    if not (colUsed[c] or upUsed[row + c] or downUsed[row - c + n]) then
      colUsed[c] = true
      upUsed[row + c] = true
      downUsed[row - c + n] = true
      ways = ways + place(row + 1, n)
      colUsed[c] = false
      upUsed[row + c] = false
      downUsed[row - c + n] = false
    end
  end
  return ways
end

local start = now()
local check = 0
local counts = ""
for n = 4, 11 do
  local ways = place(0, n)
  counts = counts .. " " .. ways
  check = (check * 31 + ways) % 1000003
end
local time = math.floor(now() - start)
print("result " .. check .. counts)
print("time_ms " .. time)
