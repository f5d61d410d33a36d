// Stand-in of the menubar script: a button or item names a menu that exists.
window.lomCalls = window.lomCalls || [];
function lomMenuNote(name, id) {
  if (!document.getElementById(id)) throw new Error(name + ": no menu " + id);
  window.lomCalls.push(name + " " + id);
  return false;
}
function buttonClick(event, id) { return lomMenuNote("buttonClick", id); }
function buttonMouseover(event, id) { return lomMenuNote("buttonMouseover", id); }
function menuItemMouseover(event, id) { return lomMenuNote("menuItemMouseover", id); }
