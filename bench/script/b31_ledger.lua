-- b31_ledger.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local people = {"ann", "bo", "cy", "di", "ed", "flo", "gus"}

local Account = {}
Account.__index = Account

function Account:deposit(amount)
  self.balance = self.balance + amount
  self.moves = self.moves + 1
end

function Account:withdraw(amount)
  if amount > self.balance then
    self.refused = self.refused + 1
    return false
  end
  self.balance = self.balance - amount
  self.moves = self.moves + 1
  return true
end

local accounts, names = {}, {}

local function account(name)
  local a = accounts[name]
  if a == nil then
    a = setmetatable({owner = name, balance = 0, moves = 0, refused = 0}, Account)
    accounts[name] = a
    names[#names + 1] = name
  end
  return a
end

local function makeLine(seed)
  local who = people[seed % 7 + 1]
  local amount = (seed >> 3) % 90 + 10
  local kind = (seed >> 9) % 4
  if kind == 0 or kind == 1 then
    return "deposit " .. who .. " " .. amount
  elseif kind == 2 then
    return "withdraw " .. who .. " " .. amount
  end
  return "transfer " .. who .. " " .. people[(seed >> 5) % 7 + 1] .. " " .. amount
end

local function runLine(line)
  local words = {}
  for word in line:gmatch("%S+") do words[#words + 1] = word end
  local verb = words[1]
  if verb == "deposit" then
    account(words[2]):deposit(tonumber(words[3]))
  elseif verb == "withdraw" then
    account(words[2]):withdraw(tonumber(words[3]))
  elseif verb == "transfer" then
    local from = account(words[2])
    if from:withdraw(tonumber(words[4])) then
      account(words[3]):deposit(tonumber(words[4]))
    end
  end
end

local function report()
  local text = ""
  for i = 1, #names do
    local a = accounts[names[i]]
    text = text .. a.owner .. "=" .. a.balance .. "/" .. a.moves .. ";"
  end
  return text
end

local start = now()
local check, refused, seed, text = 0, 0, 1, ""
for round = 0, 11 do
  names = {}
  for i = 0, 5999 do
    seed = (seed * 75 + 74) % 65537
    runLine(makeLine(seed))
    if i % 500 == 499 then
      text = report()
      check = (check * 31 + #text) % 1000003
    end
  end
  for i = 1, #names do
    local a = accounts[names[i]]
    check = (check * 7 + a.balance) % 1000003
    refused = refused + a.refused
  end
  accounts = {}
end
local time = math.floor(now() - start)
print("result " .. check .. " " .. refused .. " " .. text)
print("time_ms " .. time)
