// Stand-in of Calendar.setup.
Calendar.setup = function (options) {
  ["inputField", "displayArea"].forEach(function (key) {
    if (!document.getElementById(options[key])) throw new Error("Calendar.setup: no " + key + " " + options[key]);
  });
  window.lomCalls.push("Calendar.setup " + options.inputField);
  return {};
};
