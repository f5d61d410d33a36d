-- An array of 10^6 integers filled by index (element i holds i), then summed
-- by index; prints the sum less 499999000000.
local a, sum = {}, 0
for i = 0, 1000000 - 1 do a[i + 1] = i end
for i = 0, 1000000 - 1 do sum = sum + a[i + 1] end
print(sum - 499999000000)
