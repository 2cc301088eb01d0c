-- memory_globals.lua
memoryTable = {}
for i = 0, 199999 do memoryTable[i] = i end
print("result " .. memoryTable[199999])
