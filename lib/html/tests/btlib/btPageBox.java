// Test stand-in for the applet library: the names the Java output calls.
package btlib;

public class btPageBox extends btContainer {}
