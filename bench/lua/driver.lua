-- Calls Run the given number of times (default 1) and prints its last
-- result; with a second argument "timed" also the seconds per call.
return function(Run)
    local calls = tonumber(arg[1]) or 1
    local result
    local start = os.clock()
    for _ = 1, calls do result = Run() end
    local seconds = os.clock() - start
    if arg[2] == "timed" then
        print(string.format("%d %.9f", result, seconds / calls))
    else
        print(result)
    end
end
