-- wrk: POSTs of the game's score form, a different score and ball each time.
local balls = {"Zei", "Bambata", "LightStorm", "Babushka", "MobyDick", "Romulan", "JahwisJoy", "Kushage"}
local n = 0
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
request = function()
  n = n + 1
  local body = "name=bench%20" .. n .. "&score=" .. ((n * 7919) % 2000000) .. "&ball_name=" .. balls[n % 8 + 1]
  return wrk.format(nil, nil, nil, body)
end
-- The far tail too (wrk prints up to p99).
done = function(summary, latency, requests)
  io.write(string.format("  p99.9 %.2fms  max %.2fms  non-2xx or errors %d\n", latency:percentile(99.9) / 1000,
    latency.max / 1000, summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.write
    + summary.errors.timeout))
end
