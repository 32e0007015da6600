import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Onboarding

// The welcome checklist: the hero over its backdrop, "Welcome to …" with
// the subtitle, the steps one row each and, once every step is done,
// "You’re all set" with the finished message, a burst of confetti and the
// finish button (also Return). The parts come in as the model's stage moves
// on, from the moment the view is on screen.
Item {
    id: root

    required property WelcomeModel model
    readonly property bool dark: model.darkMode
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    // The colour the view stands on, into which the scrolled steps fade.
    readonly property color surfaceColor: Window.window ? Window.window.color : (dark ? "#29292b" : "#f2f2f4")
    // The steps' block at its full height, and as much of it as the view
    // has room for: a window held shorter than the view takes the
    // difference from the list, which then scrolls.
    readonly property real listNatural: model.reservedHeight
    readonly property real listShown: height > 0
        ? Math.max(Math.min(listNatural, 43), listNatural - Math.max(0, implicitHeight - height))
        : listNatural

    implicitWidth: 480
    implicitHeight: content.implicitHeight + 64

    // Scrolls the list as little as it takes to show the current step's
    // block clear of the fades; animated with the standard motion, at once
    // under reduced motion or when `animated` is false.
    function scrollToCurrent(animated) {
        const block = blocks.itemAt(model.currentIndex)
        if (!block) return
        block.forceLayout()
        rows.forceLayout()
        const top = block.mapToItem(stepScroll.contentItem, 0, 0).y
        const least = -stepScroll.topMargin
        const most = Math.max(least, stepScroll.contentHeight + stepScroll.bottomMargin - stepScroll.height)
        let target = stepScroll.contentY
        if (top + block.height > target + stepScroll.height - 12) target = top + block.height - stepScroll.height + 12
        if (top < target + 12) target = top - 12
        target = Math.max(least, Math.min(most, target))
        scrollAnimation.stop()
        if (!animated || Motion.reducedMotion || Motion.suspended) {
            stepScroll.contentY = target
        } else {
            scrollAnimation.from = stepScroll.contentY
            scrollAnimation.to = target
            scrollAnimation.start()
        }
    }

    Connections {
        target: root.model
        property string lastStep
        Component.onCompleted: lastStep = root.model.currentStepId
        function onStepsChanged() {
            const id = root.model.currentStepId
            if (id === lastStep) return
            lastStep = id
            if (id !== "" && root.model.stage >= 3) Qt.callLater(root.scrollToCurrent, true)
        }
    }

    Component.onCompleted: model.appear()

    HeroBackdrop {
        objectName: "heroBackdrop"
        width: parent.width
        height: paintedHeight
        artwork: root.model.hero
        iconCentre: 96
        dark: root.dark
        // A symbol hero's wallpaper follows the current step's tint.
        tint: root.model.hero.tint
        MotionBehavior on tint { motion: Motion.standard }
        Accessible.ignored: true
    }

    CelebrationBurst {
        objectName: "celebrationBurst"
        z: 2
        width: 640
        height: 800
        x: (root.width - width) / 2
        y: -104
        trigger: root.model.celebration
        count: 60
        style: "confetti"
        origin: Qt.point(0.5, 0.25)
    }

    ColumnLayout {
        id: content
        x: 32
        y: 32
        width: root.width - 64
        spacing: 28

        // The hero band.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 128
            MaterializeTransition {
                objectName: "heroSlot"
                anchors.centerIn: parent
                shown: root.model.stage >= 1
                motion: Motion.gentle
                AppIconHero {
                    artwork: root.model.hero
                    celebration: root.model.celebration
                    size: 112
                }
            }
        }

        // The header: the greeting or the finished title, and its message.
        Item {
            objectName: "welcomeHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(56, header.implicitHeight)
            Column {
                id: header
                width: parent.width
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(greeting.implicitHeight, finished.implicitHeight)
                    TextReveal {
                        id: greeting
                        objectName: "welcomeTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Welcome to " + root.model.appName
                        shown: root.model.stage >= 2 && !root.model.allDone
                        duration: 0.6
                        color: root.primaryText
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    TextReveal {
                        id: finished
                        objectName: "finishedTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "You’re all set"
                        shown: root.model.stage >= 2 && root.model.allDone
                        duration: 0.6
                        color: root.primaryText
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(subtitle.implicitHeight, finishedMessage.implicitHeight)
                    BlurRiseTransition {
                        id: subtitle
                        width: parent.width
                        shown: root.model.stage >= 2 && !root.model.allDone
                        motion: Motion.gentle
                        Text {
                            objectName: "welcomeMessage"
                            width: parent.width
                            text: root.model.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            color: root.secondaryText
                            font.pixelSize: 13
                        }
                    }
                    BlurRiseTransition {
                        id: finishedMessage
                        width: parent.width
                        shown: root.model.stage >= 2 && root.model.allDone
                        motion: Motion.gentle
                        Text {
                            objectName: "finishedMessage"
                            width: parent.width
                            text: root.model.finishedMessage
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            color: root.secondaryText
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }

        // The checklist while steps remain, else the finish button.
        Item {
            objectName: "welcomeMain"
            Layout.fillWidth: true
            Layout.preferredHeight: root.model.allDone ? finishButton.implicitHeight : checklist.implicitHeight

            BlurRiseTransition {
                id: checklist
                objectName: "checklist"
                width: parent.width
                implicitHeight: checklistColumn.implicitHeight
                shown: !root.model.allDone
                motion: Motion.standard

                Item {
                    id: checklistColumn
                    width: parent.width
                    implicitHeight: root.listNatural + (root.model.showsSkip ? 20 + skipRow.height : 0)

                    // The steps scroll when the window is too short for all of
                    // them. The scroll view reaches 12 points past its place at
                    // both ends, where the rows fade out into the window; at
                    // rest its margins put the first and last rows exactly at
                    // the edges of the place.
                    Flickable {
                        id: stepScroll
                        objectName: "stepList"
                        y: -12
                        width: parent.width
                        height: root.listShown + 24
                        topMargin: 12
                        bottomMargin: 12
                        contentWidth: width
                        contentHeight: root.listNatural
                        clip: true
                        interactive: contentHeight > root.listShown
                        boundsBehavior: interactive ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
                        Component.onCompleted: contentY = -topMargin

                        NumberAnimation {
                            id: scrollAnimation
                            target: stepScroll
                            property: "contentY"
                            duration: Motion.standard.durationMs
                            easing: Motion.standard.easing
                        }

                        BlurRiseTransition {
                            width: parent.width
                            shown: root.model.stage >= 3
                            motion: Motion.gentle
                            onShownChanged: if (shown) Qt.callLater(root.scrollToCurrent, false)
                            Component.onCompleted: if (shown) Qt.callLater(root.scrollToCurrent, false)
                            Column {
                                id: rows
                                objectName: "stepRows"
                                width: parent.width
                                spacing: 20
                                onHeightChanged: root.model.noteStepsHeight(height)
                                Repeater {
                                    id: blocks
                                    model: root.model
                                    Column {
                                        id: block
                                        objectName: "stepBlock" + number
                                        required property int index
                                        required property int number
                                        required property string title
                                        required property string detail
                                        required property string actionTitle
                                        required property var sizingTitles
                                        required property bool isDone
                                        required property bool hasProgress
                                        required property real progress
                                        required property bool isCurrent
                                        required property bool isWorking
                                        required property string indicatorSymbol
                                        required property string indicatorColour
                                        required property string indicatorLabel
                                        required property string control
                                        required property real rowOpacity
                                        required property string accessoryTitle
                                        width: rows.width
                                        spacing: 20
                                        WelcomeStepRow {
                                            objectName: "stepRow" + block.number
                                            width: parent.width
                                            number: block.number
                                            title: block.title
                                            detail: block.detail
                                            actionTitle: block.actionTitle
                                            sizingTitles: block.sizingTitles
                                            isDone: block.isDone
                                            hasProgress: block.hasProgress
                                            progress: block.progress
                                            isCurrent: block.isCurrent
                                            isWorking: block.isWorking
                                            indicatorSymbol: block.indicatorSymbol
                                            indicatorColour: block.indicatorColour
                                            indicatorLabel: block.indicatorLabel
                                            control: block.control
                                            rowOpacity: block.rowOpacity
                                            accent: root.model.accent
                                            dark: root.dark
                                            onRun: root.model.run(block.index)
                                        }
                                        // The current step's accessory, indented under its row.
                                        Item {
                                            visible: block.accessoryTitle !== ""
                                            x: 40
                                            width: parent.width - 40
                                            height: accessoryButton.implicitHeight
                                            OnboardingButton {
                                                id: accessoryButton
                                                objectName: block.accessoryTitle !== "" ? "stepAccessory" : ""
                                                anchors.right: parent.right
                                                text: block.accessoryTitle
                                                dark: root.dark
                                                onClicked: root.model.triggerAccessory(block.index)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The rows fade out at both edges into the window's colour.
                    Rectangle {
                        objectName: "stepListTopFade"
                        y: stepScroll.y
                        width: parent.width
                        height: 12
                        gradient: Gradient {
                            GradientStop { position: 0; color: root.surfaceColor }
                            GradientStop { position: 1; color: Qt.rgba(root.surfaceColor.r, root.surfaceColor.g, root.surfaceColor.b, 0) }
                        }
                    }
                    Rectangle {
                        objectName: "stepListBottomFade"
                        y: stepScroll.y + stepScroll.height - 12
                        width: parent.width
                        height: 12
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(root.surfaceColor.r, root.surfaceColor.g, root.surfaceColor.b, 0) }
                            GradientStop { position: 1; color: root.surfaceColor }
                        }
                    }

                    // "Not Now": its place is kept from the start.
                    Item {
                        id: skipRow
                        y: root.listShown + 20
                        visible: root.model.showsSkip
                        width: parent.width
                        height: skipButton.implicitHeight
                        BlurRiseTransition {
                            anchors.right: parent.right
                            shown: root.model.stage >= 3
                            motion: Motion.gentle
                            OnboardingButton {
                                id: skipButton
                                objectName: "skipButton"
                                text: "Not Now"
                                dark: root.dark
                                onClicked: root.model.skip()
                            }
                        }
                    }
                }
            }

            BlurRiseTransition {
                anchors.horizontalCenter: parent.horizontalCenter
                shown: root.model.allDone
                motion: Motion.standard
                OnboardingButton {
                    id: finishButton
                    objectName: "finishButton"
                    text: root.model.finishTitle
                    prominent: true
                    large: true
                    accent: root.model.accent
                    onClicked: root.model.finish()
                }
            }
        }
    }

    // Return presses the finish button once it shows.
    Shortcut {
        enabled: root.model.allDone
        sequences: ["Return", "Enter"]
        onActivated: root.model.finish()
    }
}
