-- Sieve of Eratosthenes over an integer array of 4*10^6 flags: every
-- multiple of a prime from its square on is marked; prints the number of
-- primes below 4*10^6 and the largest of them.
local n = 4000000
local flag = {}
for i = 0, n - 1 do flag[i + 1] = 0 end
local i = 2
while i * i < n do
  if flag[i + 1] == 0 then
    for j = i * i, n - 1, i do flag[j + 1] = 1 end
  end
  i = i + 1
end
local count, largest = 0, 0
for k = 2, n - 1 do
  if flag[k + 1] == 0 then
    count = count + 1
    largest = k
  end
end
print(count .. " " .. largest)
