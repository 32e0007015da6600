import QtQuick

// The panel's small symbols, drawn at the item's size in one colour. The
// quick entry's: "plus", "sparkles", "xmark.circle.fill", "ellipsis",
// "clock", "mappin.and.ellipse", "bell", "circle", "return",
// "chevron.up.chevron.down" and "spinner" (an open ring); the editors':
// "chevron.left", "chevron.right", "checkmark", "xmark" and
// "arrow.up.forward.app" (a square with an arrow out of its corner); the
// event detail's: "repeat", "link", "video.fill", "doc.on.doc" and the
// guests' answers "checkmark.circle.fill", "xmark.circle.fill",
// "questionmark.circle.fill" and "circle.dashed".
Canvas {
    id: glyph

    property string name: "plus"
    property color color: "black"
    // For the filled circles: the colour of the mark cut out of the disc.
    property color cutColor: "white"
    // Stroke width relative to the smaller side.
    property real weight: 0.12

    implicitWidth: 13
    implicitHeight: 13
    antialiasing: true

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onCutColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const w = width, h = height
        const s = Math.min(w, h)
        if (s <= 0) return
        const cx = w / 2, cy = h / 2
        const line = Math.max(1, s * weight)
        ctx.strokeStyle = color
        ctx.fillStyle = color
        ctx.lineWidth = line
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        const circle = (x, y, r) => { ctx.beginPath(); ctx.arc(x, y, r, 0, 2 * Math.PI) }
        const star = (x, y, r) => {
            const k = r * 0.18
            ctx.beginPath()
            ctx.moveTo(x, y - r)
            ctx.quadraticCurveTo(x + k, y - k, x + r, y)
            ctx.quadraticCurveTo(x + k, y + k, x, y + r)
            ctx.quadraticCurveTo(x - k, y + k, x - r, y)
            ctx.quadraticCurveTo(x - k, y - k, x, y - r)
            ctx.fill()
        }
        switch (name) {
        case "plus":
            ctx.beginPath()
            ctx.moveTo(cx, cy - s * 0.4); ctx.lineTo(cx, cy + s * 0.4)
            ctx.moveTo(cx - s * 0.4, cy); ctx.lineTo(cx + s * 0.4, cy)
            ctx.stroke()
            break
        case "sparkles":
            star(cx - s * 0.1, cy + s * 0.08, s * 0.4)
            star(cx + s * 0.3, cy - s * 0.3, s * 0.18)
            break
        case "xmark.circle.fill":
            circle(cx, cy, s * 0.5)
            ctx.fill()
            ctx.strokeStyle = cutColor
            ctx.lineWidth = Math.max(1, s * 0.11)
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.17, cy - s * 0.17); ctx.lineTo(cx + s * 0.17, cy + s * 0.17)
            ctx.moveTo(cx + s * 0.17, cy - s * 0.17); ctx.lineTo(cx - s * 0.17, cy + s * 0.17)
            ctx.stroke()
            break
        case "ellipsis":
            for (let i = -1; i <= 1; ++i) {
                circle(cx + i * s * 0.36, cy, s * 0.09)
                ctx.fill()
            }
            break
        case "clock":
            circle(cx, cy, s * 0.5 - line / 2)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(cx, cy - s * 0.28); ctx.lineTo(cx, cy); ctx.lineTo(cx + s * 0.2, cy + s * 0.1)
            ctx.stroke()
            break
        case "mappin.and.ellipse":
            // A drop-shaped pin standing on an oval.
            ctx.beginPath()
            ctx.ellipse(cx - s * 0.45, cy + s * 0.2, s * 0.9, s * 0.28)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(cx, cy + s * 0.32)
            ctx.bezierCurveTo(cx - s * 0.08, cy + s * 0.12, cx - s * 0.27, cy - s * 0.02, cx - s * 0.27, cy - s * 0.22)
            ctx.arc(cx, cy - s * 0.22, s * 0.27, Math.PI, 2 * Math.PI)
            ctx.bezierCurveTo(cx + s * 0.27, cy - s * 0.02, cx + s * 0.08, cy + s * 0.12, cx, cy + s * 0.32)
            ctx.fill()
            ctx.fillStyle = cutColor
            circle(cx, cy - s * 0.22, s * 0.1)
            ctx.fill()
            break
        case "bell":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.38, cy + s * 0.24)
            ctx.lineTo(cx - s * 0.28, cy + s * 0.1)
            ctx.lineTo(cx - s * 0.28, cy - s * 0.08)
            ctx.quadraticCurveTo(cx - s * 0.28, cy - s * 0.4, cx, cy - s * 0.4)
            ctx.quadraticCurveTo(cx + s * 0.28, cy - s * 0.4, cx + s * 0.28, cy - s * 0.08)
            ctx.lineTo(cx + s * 0.28, cy + s * 0.1)
            ctx.lineTo(cx + s * 0.38, cy + s * 0.24)
            ctx.closePath()
            ctx.fill()
            circle(cx, cy + s * 0.36, s * 0.1)
            ctx.fill()
            break
        case "circle":
            circle(cx, cy, s * 0.5 - line / 2)
            ctx.stroke()
            break
        case "return":
            ctx.beginPath()
            ctx.moveTo(cx + s * 0.38, cy - s * 0.36)
            ctx.lineTo(cx + s * 0.38, cy + s * 0.08)
            ctx.lineTo(cx - s * 0.36, cy + s * 0.08)
            ctx.moveTo(cx - s * 0.14, cy - s * 0.16)
            ctx.lineTo(cx - s * 0.38, cy + s * 0.08)
            ctx.lineTo(cx - s * 0.14, cy + s * 0.32)
            ctx.stroke()
            break
        case "chevron.up.chevron.down":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.28, cy - s * 0.1); ctx.lineTo(cx, cy - s * 0.38); ctx.lineTo(cx + s * 0.28, cy - s * 0.1)
            ctx.moveTo(cx - s * 0.28, cy + s * 0.1); ctx.lineTo(cx, cy + s * 0.38); ctx.lineTo(cx + s * 0.28, cy + s * 0.1)
            ctx.stroke()
            break
        case "chevron.left":
        case "chevron.right": {
            const dir = name === "chevron.left" ? 1 : -1
            ctx.beginPath()
            ctx.moveTo(cx + dir * s * 0.2, cy - s * 0.4)
            ctx.lineTo(cx - dir * s * 0.2, cy)
            ctx.lineTo(cx + dir * s * 0.2, cy + s * 0.4)
            ctx.stroke()
            break
        }
        case "checkmark":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.38, cy + s * 0.02)
            ctx.lineTo(cx - s * 0.12, cy + s * 0.3)
            ctx.lineTo(cx + s * 0.4, cy - s * 0.34)
            ctx.stroke()
            break
        case "xmark":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.34, cy - s * 0.34); ctx.lineTo(cx + s * 0.34, cy + s * 0.34)
            ctx.moveTo(cx + s * 0.34, cy - s * 0.34); ctx.lineTo(cx - s * 0.34, cy + s * 0.34)
            ctx.stroke()
            break
        case "arrow.up.forward.app": {
            // A rounded square open at its top-right corner, and an arrow
            // leaving through the gap.
            const r = s * 0.42, k = s * 0.12
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.02, cy - r)
            ctx.lineTo(cx - r + k, cy - r)
            ctx.quadraticCurveTo(cx - r, cy - r, cx - r, cy - r + k)
            ctx.lineTo(cx - r, cy + r - k)
            ctx.quadraticCurveTo(cx - r, cy + r, cx - r + k, cy + r)
            ctx.lineTo(cx + r - k, cy + r)
            ctx.quadraticCurveTo(cx + r, cy + r, cx + r, cy + r - k)
            ctx.lineTo(cx + r, cy + s * 0.02)
            ctx.moveTo(cx - s * 0.08, cy + s * 0.08)
            ctx.lineTo(cx + s * 0.46, cy - s * 0.46)
            ctx.moveTo(cx + s * 0.12, cy - s * 0.46)
            ctx.lineTo(cx + s * 0.46, cy - s * 0.46)
            ctx.lineTo(cx + s * 0.46, cy - s * 0.12)
            ctx.stroke()
            break
        }
        case "repeat": {
            // Two arcs chasing each other round a circle, each with its head.
            const r = s * 0.36
            const head = (a, dir) => {
                const x = cx + r * Math.cos(a), y = cy + r * Math.sin(a)
                const t = a + dir * Math.PI / 2
                ctx.beginPath()
                ctx.moveTo(x + s * 0.16 * Math.cos(t - dir * 2.5), y + s * 0.16 * Math.sin(t - dir * 2.5))
                ctx.lineTo(x, y)
                ctx.lineTo(x + s * 0.16 * Math.cos(t + dir * 2.5), y + s * 0.16 * Math.sin(t + dir * 2.5))
                ctx.stroke()
            }
            ctx.beginPath()
            ctx.arc(cx, cy, r, Math.PI * 1.1, Math.PI * 1.85)
            ctx.stroke()
            head(Math.PI * 1.85, 1)
            ctx.beginPath()
            ctx.arc(cx, cy, r, Math.PI * 0.1, Math.PI * 0.85)
            ctx.stroke()
            head(Math.PI * 0.85, 1)
            break
        }
        case "link": {
            // Two rounded links of a chain, crossing at the centre.
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(-Math.PI / 4)
            const w = s * 0.5, h = s * 0.3, k = h / 2
            const capsule = (x) => {
                ctx.beginPath()
                ctx.moveTo(x + k, -k)
                ctx.lineTo(x + w - k, -k)
                ctx.arc(x + w - k, 0, k, -Math.PI / 2, Math.PI / 2)
                ctx.lineTo(x + k, k)
                ctx.arc(x + k, 0, k, Math.PI / 2, Math.PI * 1.5)
                ctx.stroke()
            }
            capsule(-s * 0.46)
            capsule(-s * 0.04)
            ctx.restore()
            break
        }
        case "video.fill": {
            // A camera body with the lens cone on its right.
            const bw = s * 0.62, bh = s * 0.5, r = s * 0.1
            const x = cx - s * 0.48, y = cy - bh / 2
            ctx.beginPath()
            ctx.moveTo(x + r, y)
            ctx.lineTo(x + bw - r, y)
            ctx.quadraticCurveTo(x + bw, y, x + bw, y + r)
            ctx.lineTo(x + bw, y + bh - r)
            ctx.quadraticCurveTo(x + bw, y + bh, x + bw - r, y + bh)
            ctx.lineTo(x + r, y + bh)
            ctx.quadraticCurveTo(x, y + bh, x, y + bh - r)
            ctx.lineTo(x, y + r)
            ctx.quadraticCurveTo(x, y, x + r, y)
            ctx.fill()
            ctx.beginPath()
            ctx.moveTo(x + bw + s * 0.04, cy - s * 0.06)
            ctx.lineTo(cx + s * 0.48, cy - s * 0.24)
            ctx.lineTo(cx + s * 0.48, cy + s * 0.24)
            ctx.lineTo(x + bw + s * 0.04, cy + s * 0.06)
            ctx.closePath()
            ctx.fill()
            break
        }
        case "doc.on.doc": {
            // Two sheets, the front one lower and to the left.
            const w = s * 0.56, h = s * 0.66, r = s * 0.1
            const sheet = (x, y) => {
                ctx.beginPath()
                ctx.moveTo(x + r, y)
                ctx.lineTo(x + w - r, y)
                ctx.quadraticCurveTo(x + w, y, x + w, y + r)
                ctx.lineTo(x + w, y + h - r)
                ctx.quadraticCurveTo(x + w, y + h, x + w - r, y + h)
                ctx.lineTo(x + r, y + h)
                ctx.quadraticCurveTo(x, y + h, x, y + h - r)
                ctx.lineTo(x, y + r)
                ctx.quadraticCurveTo(x, y, x + r, y)
            }
            sheet(cx - s * 0.12, cy - s * 0.46)
            ctx.stroke()
            sheet(cx - s * 0.44, cy - s * 0.2)
            ctx.globalCompositeOperation = "destination-out"
            ctx.fill()
            ctx.globalCompositeOperation = "source-over"
            ctx.stroke()
            break
        }
        case "checkmark.circle.fill":
            circle(cx, cy, s * 0.5)
            ctx.fill()
            ctx.strokeStyle = cutColor
            ctx.lineWidth = Math.max(1, s * 0.11)
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.22, cy + s * 0.01)
            ctx.lineTo(cx - s * 0.06, cy + s * 0.18)
            ctx.lineTo(cx + s * 0.23, cy - s * 0.17)
            ctx.stroke()
            break
        case "questionmark.circle.fill":
            circle(cx, cy, s * 0.5)
            ctx.fill()
            ctx.strokeStyle = cutColor
            ctx.fillStyle = cutColor
            ctx.lineWidth = Math.max(1, s * 0.11)
            ctx.beginPath()
            ctx.arc(cx, cy - s * 0.1, s * 0.14, Math.PI * 1.05, Math.PI * 2.35)
            ctx.lineTo(cx, cy + s * 0.1)
            ctx.stroke()
            circle(cx, cy + s * 0.26, s * 0.06)
            ctx.fill()
            break
        case "circle.dashed":
            for (let i = 0; i < 8; ++i) {
                ctx.beginPath()
                ctx.arc(cx, cy, s * 0.5 - line / 2, i * Math.PI / 4 + 0.12, (i + 1) * Math.PI / 4 - 0.12)
                ctx.stroke()
            }
            break
        case "spinner":
            ctx.beginPath()
            ctx.arc(cx, cy, s * 0.5 - line / 2, -Math.PI / 2, Math.PI)
            ctx.stroke()
            break
        // The onboarding screens' symbols: the four kinds of release notes
        // ("megaphone.fill", "sparkles" above, "wand.and.stars",
        // "wrench.adjustable.fill"), "chevron.down", "arrow.right" and a
        // note's four-pointed star, "sparkle".
        case "megaphone.fill":
            // A horn opening to the right, with its handle below.
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.42, cy - s * 0.12)
            ctx.lineTo(cx - s * 0.18, cy - s * 0.12)
            ctx.lineTo(cx + s * 0.36, cy - s * 0.4)
            ctx.lineTo(cx + s * 0.36, cy + s * 0.32)
            ctx.lineTo(cx - s * 0.18, cy + s * 0.08)
            ctx.lineTo(cx - s * 0.42, cy + s * 0.08)
            ctx.closePath()
            ctx.fill()
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.26, cy + s * 0.1)
            ctx.lineTo(cx - s * 0.16, cy + s * 0.4)
            ctx.stroke()
            break
        case "wand.and.stars":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.4, cy + s * 0.4); ctx.lineTo(cx + s * 0.12, cy - s * 0.12)
            ctx.stroke()
            star(cx + s * 0.26, cy - s * 0.26, s * 0.2)
            star(cx - s * 0.22, cy - s * 0.3, s * 0.13)
            star(cx + s * 0.32, cy + s * 0.2, s * 0.12)
            break
        case "wrench.adjustable.fill":
            // A handle running up to a jaw that opens at the top right.
            ctx.lineWidth = Math.max(1, s * 0.2)
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.34, cy + s * 0.34); ctx.lineTo(cx + s * 0.06, cy - s * 0.06)
            ctx.stroke()
            circle(cx + s * 0.16, cy - s * 0.16, s * 0.26)
            ctx.fill()
            // The jaw's opening is cut out of the head.
            ctx.globalCompositeOperation = "destination-out"
            ctx.beginPath()
            ctx.moveTo(cx + s * 0.12, cy - s * 0.2)
            ctx.lineTo(cx + s * 0.3, cy - s * 0.5)
            ctx.lineTo(cx + s * 0.5, cy - s * 0.3)
            ctx.closePath()
            ctx.fill()
            ctx.globalCompositeOperation = "source-over"
            break
        case "chevron.down":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.38, cy - s * 0.18)
            ctx.lineTo(cx, cy + s * 0.2)
            ctx.lineTo(cx + s * 0.38, cy - s * 0.18)
            ctx.stroke()
            break
        case "arrow.right":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.4, cy); ctx.lineTo(cx + s * 0.38, cy)
            ctx.moveTo(cx + s * 0.06, cy - s * 0.32); ctx.lineTo(cx + s * 0.4, cy); ctx.lineTo(cx + s * 0.06, cy + s * 0.32)
            ctx.stroke()
            break
        case "sparkle":
            star(cx, cy, s * 0.5)
            break
        // The welcome's symbols: its steps' "calendar", "checklist" and
        // "power", a done step's "checkmark.circle.fill", and the numbered
        // circles "<n>.circle" and "<n>.circle.fill" below; the about
        // pane's "arrow.up.right".
        case "checkmark.circle.fill":
            circle(cx, cy, s * 0.5)
            ctx.fill()
            ctx.strokeStyle = cutColor
            ctx.lineWidth = Math.max(1, s * 0.1)
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.22, cy + s * 0.01)
            ctx.lineTo(cx - s * 0.06, cy + s * 0.17)
            ctx.lineTo(cx + s * 0.23, cy - s * 0.15)
            ctx.stroke()
            break
        case "calendar": {
            // A page with rings at the top and a band across it.
            const r = s * 0.1
            ctx.lineWidth = Math.max(1, s * 0.08)
            ctx.beginPath()
            ctx.roundedRect(cx - s * 0.42, cy - s * 0.34, s * 0.84, s * 0.76, r, r)
            ctx.stroke()
            ctx.fillRect(cx - s * 0.42, cy - s * 0.34, s * 0.84, s * 0.2)
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.2, cy - s * 0.46); ctx.lineTo(cx - s * 0.2, cy - s * 0.26)
            ctx.moveTo(cx + s * 0.2, cy - s * 0.46); ctx.lineTo(cx + s * 0.2, cy - s * 0.26)
            ctx.stroke()
            for (let row = 0; row < 2; ++row) {
                for (let col = 0; col < 3; ++col) {
                    ctx.fillRect(cx - s * 0.26 + col * s * 0.2, cy + row * s * 0.16, s * 0.12, s * 0.1)
                }
            }
            break
        }
        case "checklist":
            // Three lines, the first two ticked.
            ctx.lineWidth = Math.max(1, s * 0.09)
            for (let i = 0; i < 3; ++i) {
                const y = cy - s * 0.3 + i * s * 0.3
                ctx.beginPath()
                if (i < 2) {
                    ctx.moveTo(cx - s * 0.44, y); ctx.lineTo(cx - s * 0.34, y + s * 0.09); ctx.lineTo(cx - s * 0.16, y - s * 0.1)
                } else {
                    ctx.arc(cx - s * 0.3, y, s * 0.07, 0, 2 * Math.PI)
                }
                ctx.moveTo(cx - s * 0.02, y); ctx.lineTo(cx + s * 0.44, y)
                ctx.stroke()
            }
            break
        case "power":
            ctx.beginPath()
            ctx.arc(cx, cy + s * 0.04, s * 0.4, -Math.PI / 2 + 0.75, 3 * Math.PI / 2 - 0.75)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(cx, cy - s * 0.46); ctx.lineTo(cx, cy - s * 0.02)
            ctx.stroke()
            break
        // The settings tabs' "gearshape.fill", "info.circle.fill" and
        // "paintpalette.fill": filled shapes whose marks are cut out, so
        // that the tile behind them shows through.
        case "gearshape.fill": {
            const teeth = 8
            const outer = s * 0.5, inner = s * 0.38
            ctx.beginPath()
            for (let i = 0; i < teeth * 2; ++i) {
                const a0 = (i - 0.5) * Math.PI / teeth
                const a1 = (i + 0.5) * Math.PI / teeth
                const r = i % 2 === 0 ? outer : inner
                if (i === 0) ctx.moveTo(cx + r * Math.cos(a0), cy + r * Math.sin(a0))
                else ctx.lineTo(cx + r * Math.cos(a0), cy + r * Math.sin(a0))
                ctx.lineTo(cx + r * Math.cos(a1), cy + r * Math.sin(a1))
            }
            ctx.closePath()
            ctx.fill()
            ctx.globalCompositeOperation = "destination-out"
            circle(cx, cy, s * 0.16)
            ctx.fill()
            ctx.globalCompositeOperation = "source-over"
            break
        }
        case "info.circle.fill":
            circle(cx, cy, s * 0.5)
            ctx.fill()
            ctx.globalCompositeOperation = "destination-out"
            circle(cx, cy - s * 0.24, s * 0.075)
            ctx.fill()
            ctx.fillRect(cx - s * 0.065, cy - s * 0.1, s * 0.13, s * 0.36)
            ctx.globalCompositeOperation = "source-over"
            break
        case "paintpalette.fill":
            ctx.beginPath()
            ctx.ellipse(cx - s * 0.5, cy - s * 0.42, s, s * 0.84)
            ctx.fill()
            ctx.globalCompositeOperation = "destination-out"
            circle(cx + s * 0.16, cy + s * 0.18, s * 0.1)
            ctx.fill()
            circle(cx - s * 0.22, cy - s * 0.12, s * 0.08)
            ctx.fill()
            circle(cx + 0.0, cy - s * 0.24, s * 0.08)
            ctx.fill()
            circle(cx + s * 0.24, cy - s * 0.1, s * 0.08)
            ctx.fill()
            ctx.globalCompositeOperation = "source-over"
            break
        case "arrow.up.right":
            ctx.beginPath()
            ctx.moveTo(cx - s * 0.34, cy + s * 0.34); ctx.lineTo(cx + s * 0.34, cy - s * 0.34)
            ctx.moveTo(cx - s * 0.18, cy - s * 0.36); ctx.lineTo(cx + s * 0.36, cy - s * 0.36); ctx.lineTo(cx + s * 0.36, cy + s * 0.18)
            ctx.stroke()
            break
        default: {
            // A number in a circle: outlined, or a filled disc with the
            // number cut out of it.
            const numbered = /^([0-9]+)[.]circle([.]fill)?$/.exec(name)
            if (!numbered) break
            const filled = numbered[2] !== undefined
            const digits = numbered[1]
            ctx.lineWidth = Math.max(1, s * 0.07)
            circle(cx, cy, s * 0.5 - (filled ? 0 : ctx.lineWidth / 2))
            if (filled) ctx.fill()
            else ctx.stroke()
            ctx.fillStyle = filled ? cutColor : color
            const size = s * (digits.length > 1 ? 0.44 : 0.56)
            ctx.font = "bold " + Math.max(1, Math.round(size)) + "px sans-serif"
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            ctx.fillText(digits, cx, cy + s * 0.02)
            break
        }
        }
    }
}
