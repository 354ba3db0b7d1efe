-- The same work as scripts/fib.txt. Usage: lua5.4 fib.lua [calls [timed]]
local function fib(n)
    if n < 2 then return n end
    return fib(n - 1) + fib(n - 2)
end

local function Run() return fib(25) end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
