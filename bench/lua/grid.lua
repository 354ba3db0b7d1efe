-- The same work as scripts/grid.txt. Usage: lua5.4 grid.lua [calls [timed]]
local grid = {}
for i = 0, 99 do grid[i] = {} end

local function Run()
    for i = 0, 99 do
        for j = 0, 99 do
            grid[i][j] = i * j + 1
        end
    end
    local sum = 0
    for i = 0, 99 do
        for j = 0, 99 do
            sum = sum + grid[i][j]
        end
    end
    return sum
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
