-- b14_mergesort.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
sortData, sortTemp = {}, {}

local function mergeSort(lo, hi)
  if hi - lo < 2 then return end
  local mid = (lo + hi) >> 1
  mergeSort(lo, mid)
  mergeSort(mid, hi)
  local i, j, k = lo, mid, lo
  while i < mid and j < hi do
    if sortData[j] < sortData[i] then
      sortTemp[k] = sortData[j]
      j = j + 1
    else
      sortTemp[k] = sortData[i]
      i = i + 1
    end
    k = k + 1
  end
  while i < mid do sortTemp[k] = sortData[i]; i = i + 1; k = k + 1 end
  while j < hi do sortTemp[k] = sortData[j]; j = j + 1; k = k + 1 end
  for k = lo, hi - 1 do sortData[k] = sortTemp[k] end
end

local function lowerBound(n, key)
  local lo, hi = 0, n
  while lo < hi do
    local mid = (lo + hi) >> 1
    if sortData[mid] < key then lo = mid + 1 else hi = mid end
  end
  return lo
end

local function main()
  local start = now()
  local n = 20000
  local seed = 1
  local total = 0
  for r = 0, 3 do
    for i = 0, n - 1 do
      seed = (seed * 75 + 74) % 65537
      sortData[i] = seed
    end
    mergeSort(0, n)
    for q = 0, 19999 do
      seed = (seed * 75 + 74) % 65537
      total = (total + lowerBound(n, seed)) % 1000003
    end
    total = (total + sortData[n >> 1]) % 1000003
  end
  local time = now() - start
  print("result " .. total)
  print(string.format("time_ms %.0f", time))
end
main()
