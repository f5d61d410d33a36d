// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class html_JHtmlArea extends btContainer {
  public html_JHtmlArea(Container parent) { super(parent); }
  public void append(String text) {}
}
