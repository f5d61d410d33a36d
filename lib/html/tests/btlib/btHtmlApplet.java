// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import javax.swing.*;

public class btHtmlApplet extends JApplet {
  public btHtmlApplet() {}
  public btHtmlApplet(boolean menu) {}
  public static void run_applet_main(String[] args, String title, btHtmlApplet applet, int width, int height,
                                     boolean last) {}
  public JMenuBar getMainMenu() { return new JMenuBar(); }
  public JMenuItem href(String address, String text) { return new JMenuItem(text); }
  public JMenuItem tooltip_href(String address, String text, String tip) { return new JMenuItem(text); }
  public static class html_hr extends JSeparator {}
  public static class html_h1 extends JLabel { public html_h1(String t) { super(t); } }
  public static class html_h2 extends JLabel { public html_h2(String t) { super(t); } }
  public static class html_h3 extends JLabel { public html_h3(String t) { super(t); } }
  public static class html_h4 extends JLabel { public html_h4(String t) { super(t); } }
  public static class html_h5 extends JLabel { public html_h5(String t) { super(t); } }
  public static class html_h6 extends JLabel { public html_h6(String t) { super(t); } }
}
