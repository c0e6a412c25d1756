// Drives the browser build's page in headless Chromium (Debian's, through its
// DevTools protocol by playwright-core): opens the page with options, waits
// for the program to end and reads its files back out of the page.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

// The browser: $FITRUN_CHROMIUM, else chromium on PATH.
export function ChromiumPath() {
  if (process.env.FITRUN_CHROMIUM) return process.env.FITRUN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (scripts/install-deps --web installs Debian's; FITRUN_CHROMIUM names another)");
}

export async function Launch() {
  return chromium.launch({
    executablePath: ChromiumPath(),
    // Software WebGL2 (SwiftShader through ANGLE); nothing from the network.
    args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
           "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
           "--disable-quic", "--autoplay-policy=no-user-gesture-required", "--disable-renderer-backgrounding",
           "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows"],
  });
}

// Opens the page with the program's options and waits until it ends (or the
// time runs out); returns its printed lines, exit code and the files asked for.
// drive(page), when given, runs while the program does (touches).
export async function RunPage(browser, base, args, { files = [], timeoutMs = 300000, viewport, drive } = {}) {
  const context = await browser.newContext({
    viewport: viewport || { width: 540, height: 1170 }, deviceScaleFactor: 1, hasTouch: true, isMobile: false,
  });
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(m.text()));
  page.on("pageerror", (e) => consoleLines.push("page error: " + e.message));
  const url = base + "fitrun.html?args=" + encodeURIComponent(args.join(" "));
  await page.goto(url);
  let driven = null;
  if (drive) driven = drive(page);
  await page.waitForFunction(() => window.Module && window.Module.fitrunExit !== undefined, null,
                             { timeout: timeoutMs, polling: 100 });
  if (driven) await driven;
  const result = await page.evaluate((names) => {
    const out = { exit: Module.fitrunExit, output: Module.fitrunOutput, files: {} };
    for (const n of names) {
      try { out.files[n] = Array.from(Module.FS.readFile(n)); } catch (e) { out.files[n] = null; }
    }
    return out;
  }, files);
  for (const n of files) if (result.files[n]) result.files[n] = Buffer.from(result.files[n]);
  result.console = consoleLines;
  result.page = page;
  result.context = context;
  return result;
}
